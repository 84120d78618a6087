#pragma once
// An import window on the host's session (company 1 current), shown and
// active, with a recording report previewer.

#include "ShellFixture.h"

#include "platform/toolkit/DBLookupComboBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

namespace nubra::test {

class WindowFixture : public ShellFixture {
protected:
    using Window = rubi::TF_ImportacaoLancamentoContabilRubi;

    void SetUp() override
    {
        ShellFixture::SetUp();
        hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(1); END;"));
        shell::DBSync(host->handle());
        window = std::make_unique<Window>();
        window->setPreviewer([this](QWidget*, const rubi::InconsistencyList& rows) { previewed.push_back(rows); });
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        ShellFixture::TearDown();
    }

    QStringList items(QComboBox* box) const
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
        return list;
    }
    // Picks an entry of a lookup with the mouse's path: open, choose, close up.
    void choose(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->showPopup();
        box->setCurrentIndex(i);
        box->hidePopup();
    }
    qint64 count(const QString& table)
    {
        data::Query q(QStringLiteral("Host"));
        q.setSql(QStringLiteral("select count(*) N from ") + table);
        q.open();
        return q.fieldByName(QStringLiteral("N")).asInteger();
    }

    std::unique_ptr<Window> window;
    std::vector<rubi::InconsistencyList> previewed;
};

} // namespace nubra::test
