#pragma once
// F_PesquisaGlobal2: the earlier pick-one-row dialog. Like F_PesquisaGlobal5
// it wraps the caller's statement and builds its own condition, but it has no
// initial ordering, lists and shows ROWID like any other column, never
// accepts on its own and takes Enter in the grid as acceptance.

#include "search/TF_PesquisaBase.h"

#include "nubra/search/PesquisaGlobal2.h"

class QFrame;
class QToolButton;

namespace nubra::search {

class TF_PesquisaGlobal2 : public TF_PesquisaBase, public PesquisaGlobal2 {
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    data::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style) override;

    QFrame* ToolBar1 = nullptr;
    QToolButton* B_Pesquisa = nullptr;

    void B_OKClick();
    void B_CancelaClick();
    void B_PesquisaClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(const QString& column);
    void DBGrid1KeyDown(int key, Qt::KeyboardModifiers shift);
    void Word_SearchKeyDown(int key, Qt::KeyboardModifiers shift);
    void FormShow();
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();
    void Localizar1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void gridDoubleClick() override { DBGrid1DblClick(); }
    void gridKeyDown(int key, Qt::KeyboardModifiers shift) override { DBGrid1KeyDown(key, shift); }
    void searchBoxKeyDown(int key, Qt::KeyboardModifiers shift) override { Word_SearchKeyDown(key, shift); }
};

} // namespace nubra::search
