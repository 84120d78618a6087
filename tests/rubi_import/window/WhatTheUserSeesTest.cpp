// What a user sees: window titles as the captions stand and wide enough for a
// desktop's title bar, and the pictures of docs/ taken from real runs.
// NUBRA_SCREENSHOT_DIR keeps the pictures (scripts/update-screenshots.sh).

#include "WindowFixture.h"

#include "reports/TF_Preview.h"
#include "rubi_import/report/PreviewInconsistencias.h"

namespace nubra::test {
namespace {

void keep(const QImage& picture, const char* name)
{
    const QByteArray dir = qgetenv("NUBRA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(dir) + u'/' + QString::fromLatin1(name)));
    }
}

TEST_F(WindowFixture, TheImportWindowsTitleIsItsCaptionAndFits)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Importação de Lançamentos Contábeis RUBI"));
    EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("Importação de Lançamentos Contábeis RUBI"));
    EXPECT_TRUE(titleFits(*window)) << window->width();
}

// The window as it opens: the session's company chosen, no branch yet, no file.
TEST_F(WindowFixture, PictureOfTheWindowAsItOpens)
{
    EXPECT_EQ(window->DBLookupComboBox1->currentText(), QStringLiteral("1-Nubra Comércio de Alimentos Ltda"));
    EXPECT_EQ(window->DBLookupComboBox2->currentText(), QString());
    EXPECT_EQ(window->EdArquivo->text(), QString());
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    keep(picture, "janela-importacao.png");
}

// The real report of the inconsistent example in the real preview.
TEST_F(WindowFixture, PictureOfThePreviewOfTheInconsistentExample)
{
    window->setPreviewer([](QWidget* sender, const rubi::InconsistencyList& rows) { rubi::previewInconsistencyReport(sender, rows); });
    QTest::mouseClick(window->chkFilialTxt, Qt::LeftButton);
    window->EdArquivo->setText(QStringLiteral(NUBRA_EXAMPLES "/rubi-com-inconsistencias.txt"));
    QImage picture;
    QString status, title;
    bool titleFitsPreview = false;
    {
        ModalDriver driver([&](QWidget* modal) {
            auto* preview = qobject_cast<reports::TF_Preview*>(modal);
            ASSERT_NE(preview, nullptr);
            preview->showNormal();
            preview->resize(1100, 760);
            EXPECT_TRUE(QTest::qWaitFor([&] { return preview->L_Status->text().startsWith(QStringLiteral("Página 1 de")); }, 10000));
            status = preview->L_Status->text();
            title = preview->windowTitle();
            titleFitsPreview = titleFits(*preview);
            picture = preview->grab().toImage();
            preview->B_Sair->click();
        });
        QTest::mouseClick(window->b_processar, Qt::LeftButton);
        EXPECT_TRUE(driver.acted());
    }
    EXPECT_EQ(status, QStringLiteral("Página 1 de 1"));
    EXPECT_EQ(title, QStringLiteral("Visualização"));
    EXPECT_TRUE(titleFitsPreview);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Falha na importação, verifique e tente novamente!"));
    ASSERT_FALSE(picture.isNull());
    keep(picture, "preview-relatorio.png");
}

} // namespace
} // namespace nubra::test
