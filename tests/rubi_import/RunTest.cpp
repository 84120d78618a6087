// The run of "&Processar": the input checks and their messages, the private
// copy, the empty file, the structure check, and the closing messages.

#include "support/ImportFixture.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/toolkit/FormatSettings.h"
#include "platform/toolkit/SilentAbort.h"
#include "platform/toolkit/TempFolder.h"
#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace nubra;
using rubi::ImportControl;
using rubi::MessageIcon;

namespace {

class Run : public test::ImportFixture {
protected:

    QString write(const QString& name, const QByteArray& bytes) { return test::writeFile(ledger.dir(), name, bytes); }
    rubi::ImportRequest request(const QString& arquivo)
    {
        rubi::ImportRequest r;
        r.codigoEmpresa = data::Value::integer(1);
        r.codigoFilialEscolhida = 1;
        r.arquivo = arquivo;
        return r;
    }
};

QByteArray lines(int n, const test::RubiLine& line = {})
{
    QByteArray out;
    for (int i = 0; i < n; ++i) out += line.text().toLatin1() + "\r\n";
    return out;
}

TEST_F(Run, InputChecksShowTheirMessageAndEndSilently)
{
    const QString empty = write(QStringLiteral("vazio.txt"), QByteArray());
    const QString shortLine = write(QStringLiteral("curta.txt"), lines(1) + QByteArray(95, '0') + "\r\n" + lines(1));
    struct Case {
        const char* name;
        rubi::ImportRequest request;
        QString message;
        MessageIcon icon;
        std::optional<ImportControl> focus;
        bool selectsFile;
    };
    rubi::ImportRequest noCompany = request(empty);
    noCompany.codigoEmpresa = data::Value();
    const Case cases[] = {
        {"no company", noCompany, QStringLiteral("Empresa não Informada!"), MessageIcon::Error, ImportControl::Empresa, false},
        {"blank file name", request(QStringLiteral("   ")), QStringLiteral("Informe o arquivo a ser importado!"), MessageIcon::Error,
         ImportControl::Arquivo, false},
        {"missing file", request(ledger.dir() + QStringLiteral("/nao-existe.txt")), QStringLiteral("Arquivo Inexistente !"), MessageIcon::Error,
         ImportControl::Arquivo, false},
        {"name typed with blanks is taken as typed", request(QStringLiteral(" ") + empty), QStringLiteral("Arquivo Inexistente !"),
         MessageIcon::Error, ImportControl::Arquivo, false},
        {"a folder is no file", request(ledger.dir()), QStringLiteral("Arquivo Inexistente !"), MessageIcon::Error, ImportControl::Arquivo, false},
        {"empty file", request(empty), QStringLiteral("O arquivo importado não possui dados, Verifique!"), MessageIcon::Warning, std::nullopt, true},
        {"line of 95 characters", request(shortLine),
         QStringLiteral("Problema encontrado na estrutura do arquivo - tamanho da linha diferente de 96 caracteres, Verifique!"),
         MessageIcon::Warning, std::nullopt, true},
    };
    for (const Case& c : cases) {
        view = {};
        EXPECT_THROW(engine.processar(c.request), toolkit::SilentAbort) << c.name;
        ASSERT_EQ(view.messages.size(), 1u) << c.name;
        EXPECT_EQ(view.messages[0].text, c.message) << c.name;
        EXPECT_EQ(view.messages[0].icon, c.icon) << c.name;
        if (c.focus) {
            ASSERT_EQ(view.focus.size(), 1u) << c.name;
            EXPECT_EQ(view.focus[0], *c.focus) << c.name;
        } else {
            EXPECT_TRUE(view.focus.empty()) << c.name;
        }
        EXPECT_EQ(view.fileSelections > 0, c.selectsFile) << c.name;
        if (c.selectsFile) {
            EXPECT_EQ(view.progress, 0) << c.name;
            EXPECT_EQ(view.statuses.last(), QString()) << c.name;
        }
        EXPECT_TRUE(view.previews.empty()) << c.name;
    }
    // The empty file leaves its empty copy in the private temporary folder.
    EXPECT_TRUE(QFile::exists(toolkit::privateTempFolder() + QStringLiteral("vazio.txt")));
}

TEST_F(Run, CleanFileEndsWithTheSuccessMessage)
{
    const QString file = write(QStringLiteral("limpo.txt"), lines(3));
    const rubi::ImportResult r = engine.processar(request(file));
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.lancamentos, 1);
    EXPECT_EQ(r.itens, 6);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, QStringLiteral("Processo concluído com êxito!"));
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(view.maximum, 3);
    EXPECT_EQ(view.progress, 0);
    EXPECT_GE(view.fileSelections, 1);
    EXPECT_TRUE(view.statuses.contains(QStringLiteral("Verificando integridade da estrutura do arquivo...")));
    EXPECT_TRUE(view.statuses.contains(QStringLiteral("Verificando integridade do conteúdo do arquivo...")));
    EXPECT_EQ(view.statuses.last(), QString());
}

TEST_F(Run, InconsistentFileShowsTheReportThenTheFailureMessage)
{
    test::RubiLine bad;
    bad.historico = 999;
    const QString file = write(QStringLiteral("ruim.txt"), lines(1) + lines(1, bad));
    const rubi::ImportResult r = engine.processar(request(file));
    EXPECT_FALSE(r.success);
    ASSERT_EQ(view.previews.size(), 1u);
    EXPECT_EQ(view.previews[0].size(), 1u);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, QStringLiteral("Falha na importação, verifique e tente novamente!"));
    EXPECT_EQ(r.lancamentos, 0);
}

TEST_F(Run, TwoRunsOfOneFileAreIndependent)
{
    test::RubiLine bad;
    bad.data = QStringLiteral("00000000");
    const QString file = write(QStringLiteral("duas.txt"), lines(2, bad));
    engine.processar(request(file));
    view = {};
    const rubi::ImportResult second = engine.processar(request(file));
    EXPECT_EQ(second.inconsistencias.size(), 2u);  // not four
    EXPECT_EQ(engine.lancamentos().size(), 1u);
    EXPECT_EQ(engine.itens().size(), 4u);
}

TEST_F(Run, ReadsTheChosenFileNeverAStaleCopy)
{
    const QString file = write(QStringLiteral("copia.txt"), lines(2));
    engine.processar(request(file));
    // A folder where the copy must go: the copy fails and the run stops.
    const QString target = toolkit::privateTempFolder() + QStringLiteral("copia.txt");
    QFile::remove(target);
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/dentro")));
    view = {};
    EXPECT_THROW(engine.processar(request(file)), data::DataAccessError);
    EXPECT_TRUE(view.messages.empty());
    QDir(target).removeRecursively();
    // The changed file is what the next run reads.
    test::RubiLine bad;
    bad.historico = 999;
    write(QStringLiteral("copia.txt"), lines(1, bad));
    const rubi::ImportResult r = engine.processar(request(file));
    EXPECT_EQ(r.inconsistencias.size(), 1u);
}

} // namespace
