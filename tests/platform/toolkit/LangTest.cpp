// The language dispatcher and the grid's localizer with its translation file.

#include "platform/lang/LangDispatcher.h"
#include "platform/lang/Localizer.h"
#include "platform/base/Error.h"

#include <QDir>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nubra::test {
namespace {

TEST(LangDispatcher, NumbersLanguagesFromOne)
{
    lang::LangDispatcher d({QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")});
    EXPECT_EQ(d.activeLanguage(), 1);
    EXPECT_EQ(d.languageName(), QStringLiteral("Portuguese"));
    d.setActiveLanguage(3);
    EXPECT_EQ(d.languageName(), QStringLiteral("English"));
    EXPECT_THROW(d.setActiveLanguage(0), std::out_of_range);
    EXPECT_THROW(d.setActiveLanguage(4), std::out_of_range);
    EXPECT_EQ(d.activeLanguage(), 3);
}

QString write(const QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

TEST(Localizer, ReadsSectionsInFileOrderAndKeepsBuiltinsForMissingKeys)
{
    QTemporaryDir dir;
    lang::Localizer l;
    l.loadFromFile(write(dir, "# comentário\n[Zulu]\nA=z\n\n[Alfa]\n A = com espaços \n; fim\n"));
    ASSERT_EQ(l.languageCount(), 2);
    EXPECT_EQ(l.languageName(0), QStringLiteral("Zulu"));                                           // file order, not sorted
    EXPECT_EQ(l.text(QStringLiteral("A"), QStringLiteral("embutido")), QStringLiteral("embutido")); // inactive
    l.setLanguageIndex(1);
    l.activate();
    EXPECT_EQ(l.text(QStringLiteral("A"), QStringLiteral("embutido")), QStringLiteral("com espaços"));
    EXPECT_EQ(l.text(QStringLiteral("B"), QStringLiteral("embutido")), QStringLiteral("embutido"));
    l.setLanguageIndex(9);
    EXPECT_EQ(l.languageIndex(), 1);
}

// A file that cannot be read is named with the reason in Portuguese.
TEST(Localizer, AnUnreadableFileSaysWhyInPortuguese)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta.ini")));
    const struct {
        QString path;
        QString why;
    } cases[] = {{dir.filePath(QStringLiteral("nao-existe.ini")), QStringLiteral("o arquivo não existe")},
                 {dir.filePath(QStringLiteral("pasta.ini")), QStringLiteral("o caminho é uma pasta, não um arquivo")}};
    for (const auto& c : cases) {
        lang::Localizer l;
        try {
            l.loadFromFile(c.path);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const nubra::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Não foi possível ler o arquivo de tradução %1: %2").arg(c.path, c.why));
        }
    }
}

TEST(Localizer, BadFilesFailAndLeaveItAsItWas)
{
    QTemporaryDir dir;
    lang::Localizer l;
    l.loadFromFile(write(dir, "[Um]\nA=1\n"));
    l.activate();
    for (const QByteArray& bad : {QByteArray("A=antes de uma seção\n"), QByteArray("[Um]\nsem sinal de igual\n")})
        EXPECT_THROW(l.loadFromFile(write(dir, bad)), std::runtime_error);
    EXPECT_THROW(l.loadFromFile(dir.filePath(QStringLiteral("nao-existe.ini"))), std::runtime_error);
    EXPECT_TRUE(l.active());
    EXPECT_EQ(l.text(QStringLiteral("A"), QString()), QStringLiteral("1"));
}

} // namespace
} // namespace nubra::test
