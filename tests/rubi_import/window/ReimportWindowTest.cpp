// The window asks before importing again a file whose content this company
// already imported: Qt's question box with "Sim" and "Não", "Não" the default.

#include "WindowFixture.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace nubra::test {
namespace {

struct Answer {
    const char* name;
    bool sim;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const Answer& c, std::ostream* os) { *os << c.name; }

class ReimportWindow : public WindowFixture, public ::testing::WithParamInterface<Answer> { };

TEST_P(ReimportWindow, AsksAndDoesWhatTheUserAnswers)
{
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("rubi.txt"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(NUBRA_EXAMPLES "/rubi-folha-novembro-2026.txt"), path));
    window->EdArquivo->setText(path);
    QTest::mouseClick(window->b_processar, Qt::LeftButton); // never imported: no question, as ever
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Processo concluído com êxito!"));
    ASSERT_EQ(count(QStringLiteral("nubra_fis.lancamento_contabil")), 1);
    const qint64 lote = [&] {
        data::Query q(QStringLiteral("Host"));
        q.setSql(QStringLiteral("SELECT ID_LOTE FROM nubra_fis.lote_importacao"));
        q.open();
        return q.field(0).asInteger();
    }();

    auto recording = toolkit::setMessagePresenter(nullptr); // Qt's boxes for the second run
    QString text, defaultButton;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int boxes = 0;
    {
        // The question, then (after Sim) the closing message.
        std::unique_ptr<ModalDriver> closing;
        ModalDriver driver([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            ++boxes;
            text = box->text();
            icon = box->icon();
            for (QAbstractButton* b : box->buttons()) buttons << QString(b->text()).remove(u'&'); // captions as read
            defaultButton = box->defaultButton() ? QString(box->defaultButton()->text()).remove(u'&') : QString();
            if (GetParam().sim)
                closing = std::make_unique<ModalDriver>([&](QWidget* next) {
                    ++boxes;
                    static_cast<QMessageBox*>(next)->accept();
                });
            for (QAbstractButton* b : box->buttons())
                if (QString(b->text()).remove(u'&') == QString::fromUtf8(GetParam().sim ? "Sim" : "Não")) b->click();
        });
        QTest::mouseClick(window->b_processar, Qt::LeftButton);
        EXPECT_TRUE(driver.acted());
    }
    toolkit::setMessagePresenter(std::move(recording));

    EXPECT_TRUE(text.startsWith(QStringLiteral("Este arquivo já foi importado em "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" (lote %1). Importar novamente?").arg(lote))) << text.toStdString();
    EXPECT_EQ(icon, QMessageBox::Question);
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
    EXPECT_EQ(defaultButton, QStringLiteral("Não"));
    EXPECT_EQ(boxes, GetParam().sim ? 2 : 1); // Não: the run ends without another word
    EXPECT_EQ(count(QStringLiteral("nubra_fis.lancamento_contabil")), GetParam().sim ? 2 : 1);
    EXPECT_EQ(count(QStringLiteral("nubra_fis.lote_importacao")), GetParam().sim ? 2 : 1);
    EXPECT_TRUE(previewed.empty());
    // As after an input check: the file's name selected, status and progress cleared.
    EXPECT_EQ(window->EdArquivo->selectedText(), window->EdArquivo->text());
    EXPECT_EQ(window->lbInformation->text(), QString());
    EXPECT_EQ(window->Gauge1->value(), 0);
}

INSTANTIATE_TEST_SUITE_P(Respostas, ReimportWindow, ::testing::Values(Answer{"Sim", true}, Answer{"Nao", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nubra::test
