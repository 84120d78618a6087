#pragma once
// F_PesquisaGlobal5: the module's general pick-one-row dialog. The caller's
// SELECT becomes an inline view that the user narrows down by one column and
// orders by a title click; a search that leaves exactly one row accepts it.

#include "search/TF_PesquisaBase.h"

#include "nubra/search/PesquisaGlobal5.h"

class QFrame;
class QToolButton;

namespace nubra::search {

class TF_PesquisaGlobal5 : public TF_PesquisaBase, public PesquisaGlobal5 {
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    data::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                     const QString& OrderField) override;

    // The word-search flag: 1 after an Open with the search panel, 0 without.
    int Tag = 0;

    QFrame* Panel_ToolBar = nullptr;
    QToolButton* B_Localiza = nullptr;

    void B_OKClick();
    void B_CancelaClick();
    void B_LocalizaClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(const QString& column);
    void Word_SearchChange();
    void Word_SearchKeyDown(int key, Qt::KeyboardModifiers shift);
    void QueryAfterOpen();
    void FormShow();
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();
    void Localizar1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void gridDoubleClick() override { DBGrid1DblClick(); }
    void searchBoxKeyDown(int key, Qt::KeyboardModifiers shift) override { Word_SearchKeyDown(key, shift); }
};

} // namespace nubra::search
