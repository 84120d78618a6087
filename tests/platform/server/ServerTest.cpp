// The ledger server as the system sees it through the data layer, on every
// backend from one source: named constraints and their causes, the accounting
// check with grava/zera, the role, the clock, package state per connection,
// sequences and error texts. The file checks are the embedded ledger's own.

#include "support/LockProbe.h"
#include "support/TestLedger.h"

#include "platform/data/DateTime.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/server/LedgerServer.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace nubra;
using data::Query;

namespace {

class ServerTest : public ::testing::TestWithParam<test::Backend> {
protected:
    test::TestLedger ledger{GetParam()};
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("Data_Base"));

    void exec(const QString& sql, const QString& alias = QStringLiteral("Data_Base"))
    {
        Query q(alias);
        q.setSql(sql);
        q.execSQL();
    }
    data::Value scalar(const QString& sql, const QString& alias = QStringLiteral("Data_Base"))
    {
        Query q(alias);
        q.setSql(sql);
        q.open();
        return q.field(0).value();
    }
    QString errorOf(const QString& sql)
    {
        try {
            exec(sql);
        } catch (const data::DatabaseError& e) {
            return e.message();
        }
        return QString();
    }
};

TEST_P(ServerTest, ConstraintViolationNamesItAndItsCauseIsStored)
{
    exec(QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
                        "VALUES (1, 1, 2, '2026-11-30 00:00:00', 5)"));
    const QString msg = errorOf(QStringLiteral("BEGIN INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, "
                                               "codigo_conta_contabil, id_lancamento_contabil, tipo, valor) "
                                               "VALUES (nubra_fis.sq_item_lancamento_contabil.nextval, 999, 1, 'D', 1); END;"));
    // The import takes the 12 characters after "(NUBRA" + 11 and looks them up.
    const qsizetype p = msg.indexOf(QLatin1String("(NUBRA"));
    ASSERT_GE(p, 0) << msg.toStdString();
    const QString name = msg.mid(p + 11, 12);
    EXPECT_EQ(name, QStringLiteral("FK_ITEM_CONT"));
    Query cause(QStringLiteral("Data_Base"));
    cause.setSql(QStringList{QStringLiteral("SELECT CAUSA           "), QStringLiteral("  FROM NUBRA.CONSTRAINT"),
                             QStringLiteral(" WHERE NOME = :NOME    ")});
    cause.paramByName(QStringLiteral("NOME")).setAsString(name);
    cause.open();
    EXPECT_EQ(cause.field(0).asString(), QStringLiteral("A conta contábil do item não está cadastrada."));
}

TEST_P(ServerTest, EveryConstraintKindRaisesItsNamedError)
{
    exec(QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
                        "VALUES (1, 1, 2, '2026-11-30 00:00:00', 5)"));
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) VALUES (1, 1, 2, "
         "'2026-11-30', 5)",
         "ORA-00001: unique constraint (NUBRA_FIS.PK_LANC_IDLA) violated"},
        {"INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_lancamento_contabil, tipo, valor) "
         "VALUES (1, 999, 1, 'D', 1)",
         "ORA-02291: integrity constraint (NUBRA_FIS.FK_ITEM_CONT) violated - parent key not found"},
        {"INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_lancamento_contabil, tipo, valor, "
         "id_filial) VALUES (2, 203101, 1, 'D', 1, 99)",
         "ORA-02291: integrity constraint (NUBRA_FIS.FK_ITEM_FILI) violated - parent key not found"},
        {"INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_lancamento_contabil, tipo, valor) "
         "VALUES (3, 203101, 1, 'X', 1)",
         "ORA-02290: check constraint (NUBRA_FIS.CK_ITEM_TIPO) violated"},
        {"INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_lancamento_contabil, tipo, valor) "
         "VALUES (4, 203101, 1, 'C', 0)",
         "ORA-02290: check constraint (NUBRA_FIS.CK_ITEM_VALR) violated"},
        {"INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_lancamento_contabil, tipo) VALUES "
         "(5, 203101, 1, 'C')",
         "ORA-01400: cannot insert NULL into (\"NUBRA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\".\"VALOR\")"},
        {"DELETE nubra_fis.historico WHERE id_historico = 1",
         "ORA-02292: integrity constraint (NUBRA_FIS.FK_LANC_HIST) violated - child record found"},
        {"UPDATE nubra_fis.historico SET codigo_historico = 102 WHERE id_historico = 1",
         "ORA-00001: unique constraint (NUBRA_FIS.UK_HIST_CODI) violated"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
    // every constraint named in an error has its cause
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM nubra.constraint WHERE LENGTH(nome) <> 12")).toInteger(), 0);
}

TEST_P(ServerTest, ClosedPeriodRaisesCtbOnlineAndGravaZeraWork)
{
    const QString msg = errorOf(QStringLiteral(
        "BEGIN INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, documento, valor) "
        "VALUES (41, 1, 1, '2025-06-30 00:00:00', 'Folha', 5); END;"));
    EXPECT_TRUE(msg.contains(QLatin1String("CTB_ONLINE"))) << msg.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.lancamento_contabil")).toInteger(), 0);

    exec(QStringLiteral("BEGIN  NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringLiteral("SELECT * FROM nubra_fis.inconsistencia_contabilizacao"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    q.first();
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CHAVE")).asString(), QStringLiteral("41"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("DOCUMENTO")).asString(), QStringLiteral("Folha"));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("DESCRICAO_ERRO")).asString().contains(QLatin1String("31/12/2025")));
    q.close();

    // Recording again finds nothing new: what was found is recorded once.
    exec(QStringLiteral("BEGIN  NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.inconsistencia_contabilizacao")).toInteger(), 1);

    exec(QStringLiteral(
        "BEGIN  NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NUBRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.inconsistencia_contabilizacao")).toInteger(), 0);

    // zera discards a finding that was never recorded
    errorOf(QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
                           "VALUES (42, 1, 1, '2025-01-02', 5)"));
    exec(QStringLiteral(
        "BEGIN  NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NUBRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    exec(QStringLiteral("BEGIN  NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.inconsistencia_contabilizacao")).toInteger(), 0);

    // an open period takes the entry
    exec(QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
                        "VALUES (43, 1, 1, '2026-01-01', 5)"));
}

// Moving an existing entry into the closed period is refused too, and what
// grava_inconsistencia records is the whole finding: company, date, key,
// kind, document and a description that says why, longer than a grid cell.
TEST_P(ServerTest, ClosedPeriodUpdateRecordsTheWholeFinding)
{
    exec(QStringLiteral(
        "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, documento, valor) "
        "VALUES (77, 1, 1, '2026-03-05 00:00:00', 'Folha 02/2026', 5)"));
    const QString msg =
        errorOf(QStringLiteral("UPDATE nubra_fis.lancamento_contabil SET data = '2025-12-31 00:00:00' WHERE id_lancamento_contabil = 77"));
    EXPECT_TRUE(msg.startsWith(QLatin1String("ORA-20100: CTB_ONLINE - "))) << msg.toStdString();
    EXPECT_EQ(data::fromDays(
                  scalar(QStringLiteral("SELECT data FROM nubra_fis.lancamento_contabil WHERE id_lancamento_contabil = 77")).toDateTime()),
              QDateTime(QDate(2026, 3, 5), QTime(0, 0)));

    exec(QStringLiteral("BEGIN  NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringLiteral(
        "SELECT codigo_empresa, data, chave, especie, documento, descricao_erro FROM nubra_fis.inconsistencia_contabilizacao"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 1);
    EXPECT_EQ(data::fromDays(q.fieldByName(QStringLiteral("DATA")).asDateTime()), QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    EXPECT_EQ(q.fieldByName(QStringLiteral("CHAVE")).asString(), QStringLiteral("77"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("ESPECIE")).asString(), QStringLiteral("LANCAMENTO CONTABIL"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("DOCUMENTO")).asString(), QStringLiteral("Folha 02/2026"));
    const QString descricao = q.fieldByName(QStringLiteral("DESCRICAO_ERRO")).asString();
    EXPECT_GT(descricao.size(), 250);
    for (const char* part : {"lançamento contábil 77", "1 - Nubra Comércio de Alimentos Ltda", "Folha 02/2026", "data de 31/12/2025",
                             "fechada até 31/12/2025"})
        EXPECT_TRUE(descricao.contains(QString::fromUtf8(part))) << part << " in " << descricao.toStdString();
    // The raised message carries the same description.
    EXPECT_EQ(msg.mid(int(qstrlen("ORA-20100: CTB_ONLINE - "))), descricao);
    q.close();

    exec(QStringLiteral(
        "BEGIN  NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NUBRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.inconsistencia_contabilizacao")).toInteger(), 0);
}

// Deleting what a closed period holds is refused like changing it: an entry,
// or one of its items (judged by its entry's date). The finding is recorded
// as for an insert, with a description that says it cannot be deleted; in an
// open period both go.
TEST_P(ServerTest, ClosedPeriodDeletesAreRefusedWithTheirOwnFinding)
{
    for (const char* data : {"2025-12-31", "2026-01-01"}) {
        exec(QStringLiteral("UPDATE nubra_fis.fechamento_contabil SET data_fechamento = '2000-01-01 00:00:00' WHERE codigo_empresa = 1"));
        const QString id = QString::fromLatin1(data).remove(u'-');
        exec(QStringLiteral(
                 "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, documento, valor) "
                 "VALUES (%1, 1, 1, '%2 00:00:00', 'Folha', 5)")
                 .arg(id, QLatin1String(data)));
        exec(QStringLiteral("INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, "
                            "id_lancamento_contabil, tipo, valor) "
                            "VALUES (%1, 101101, %1, 'D', 5)")
                 .arg(id));
        exec(QStringLiteral("UPDATE nubra_fis.fechamento_contabil SET data_fechamento = '2025-12-31 00:00:00' WHERE codigo_empresa = 1"));
    }
    exec(QStringLiteral("UPDATE nubra_fis.fechamento_contabil SET data_fechamento = '2000-01-01 00:00:00' WHERE codigo_empresa = 1"));
    exec(QStringLiteral(
        "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, documento, valor) "
        "VALUES (30, 1, 1, '2025-03-01 00:00:00', 'Sem itens', 5)"));
    exec(QStringLiteral("UPDATE nubra_fis.fechamento_contabil SET data_fechamento = '2025-12-31 00:00:00' WHERE codigo_empresa = 1"));
    const std::vector<std::tuple<const char*, QString, const char*>> cases = {
        {"item", QStringLiteral("DELETE FROM nubra_fis.item_lancamento_contabil WHERE id_item_lancamento = 20251231"), "20251231"},
        {"entry", QStringLiteral("DELETE FROM nubra_fis.lancamento_contabil WHERE id_lancamento_contabil = 30"), "30"},
    };
    for (const auto& [what, sql, chave] : cases) {
        const QString msg = errorOf(sql);
        ASSERT_TRUE(msg.startsWith(QLatin1String("ORA-20100: CTB_ONLINE - "))) << what << ": " << msg.toStdString();
        exec(QStringLiteral("BEGIN  NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
        Query q(QStringLiteral("Data_Base"));
        q.setSql(QStringLiteral("SELECT chave, descricao_erro FROM nubra_fis.inconsistencia_contabilizacao"));
        q.open();
        ASSERT_EQ(q.recordCount(), 1) << what;
        EXPECT_EQ(q.fieldByName(QStringLiteral("CHAVE")).asString(), QString::fromLatin1(chave)) << what;
        const QString descricao = q.fieldByName(QStringLiteral("DESCRICAO_ERRO")).asString();
        EXPECT_EQ(msg.mid(int(qstrlen("ORA-20100: CTB_ONLINE - "))), descricao) << what;
        EXPECT_TRUE(descricao.contains(QStringLiteral("não pode ser excluído"))) << what << ": " << descricao.toStdString();
        EXPECT_TRUE(descricao.contains(QStringLiteral("fechada até 31/12/2025"))) << what << ": " << descricao.toStdString();
        q.close();
        exec(QStringLiteral(
            "BEGIN  NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NUBRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.lancamento_contabil WHERE data <= '2025-12-31 00:00:00'")).toInteger(),
              2);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.item_lancamento_contabil WHERE id_item_lancamento = 20251231")).toInteger(),
        1);
    // The day after the closing is open: the item, then its entry, go.
    exec(QStringLiteral("DELETE FROM nubra_fis.item_lancamento_contabil WHERE id_lancamento_contabil = 20260101"));
    exec(QStringLiteral("DELETE FROM nubra_fis.lancamento_contabil WHERE id_lancamento_contabil = 20260101"));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.lancamento_contabil WHERE id_lancamento_contabil = 20260101")).toInteger(),
        0);
}

TEST_P(ServerTest, RoleNeedsItsPassword)
{
    EXPECT_TRUE(errorOf(QStringLiteral("SET ROLE NUBRA_USER IDENTIFIED BY senha_teste1")).startsWith(QLatin1String("ORA-01979")));
    EXPECT_TRUE(errorOf(QStringLiteral("SET ROLE OUTRO IDENTIFIED BY Senha_Teste1")).startsWith(QLatin1String("ORA-01919")));
    EXPECT_EQ(errorOf(QStringLiteral("SET ROLE nubra_user IDENTIFIED BY Senha_Teste1")), QString());
}

TEST(ServerRole, WithoutConfiguredPasswordTheRoleCannotBeEnabled)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("semsenha.db"));
    server::createLedger(path, {});
    server::install();
    data::Database db(QStringLiteral("NOPASS"));
    db.setParams({QStringLiteral("SERVER NAME=") + path});
    Query q(QStringLiteral("NOPASS"));
    q.setSql(QStringLiteral("SET ROLE NUBRA_USER IDENTIFIED BY qualquer"));
    EXPECT_THROW(q.execSQL(), data::DatabaseError);
}

TEST_P(ServerTest, ClockOffsetShiftsSysdate)
{
    exec(QStringLiteral("UPDATE nubra.parametro_servidor SET valor = '10801' WHERE nome = 'DESLOCAMENTO_RELOGIO'"));
    Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.open();
    const double local = data::toDays(QDateTime::currentDateTime());
    EXPECT_NEAR(q.fieldByName(QStringLiteral("Data")).asDateTime() - local, 10801.0 / 86400, 2.0 / 86400);
}

TEST_P(ServerTest, CurrentCompanyIsKeptPerConnection)
{
    auto other = ledger.database(QStringLiteral("OTHER"));
    exec(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(2); END;"));
    exec(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(3); END;"), QStringLiteral("OTHER"));
    EXPECT_EQ(scalar(QStringLiteral("select NUBRA.PKG_NUBRA.Get_Empresa EMPRESA from dual")).toInteger(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select NUBRA.PKG_NUBRA.Get_Empresa EMPRESA from dual"), QStringLiteral("OTHER")).toInteger(), 3);
}

TEST_P(ServerTest, SequencesNeverRepeatAcrossConnections)
{
    auto other = ledger.database(QStringLiteral("OTHER"));
    const QString next = QStringLiteral("SELECT nubra_fis.sq_lancamento_contabil.NEXTVAL SEQUENCIAL FROM DUAL");
    QSet<qint64> seen;
    for (int i = 0; i < 5; ++i) {
        seen << scalar(next).toInteger();
        seen << scalar(next, QStringLiteral("OTHER")).toInteger();
    }
    EXPECT_EQ(seen.size(), 10);
}

TEST_P(ServerTest, ErrorTextsTranslateKnownAndPassOthers)
{
    struct Case {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"ORA-02291: integrity constraint (NUBRA_FIS.FK_ITEM_CONT) violated - parent key not found",
         "Um registro relacionado não foi encontrado.\nA conta contábil do item não está cadastrada."},
        {"ORA-00054: resource busy", "O registro está em uso por outro usuário. Tente novamente em instantes."},
        {"ORA-20100: CTB_ONLINE - Lançamento em período fechado.\nORA-06512: at line 1", "CTB_ONLINE - Lançamento em período fechado."},
        {"ORA-12345: something unknown", "ORA-12345: something unknown"},
        {"Falha sem código", "Falha sem código"},
    };
    for (const Case& c : cases) {
        Query q(QStringLiteral("Data_Base"));
        q.setSql(QStringLiteral("select nubra.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        q.paramByName(QStringLiteral("1")).setAsString(QString::fromUtf8(c.raw));
        q.open();
        EXPECT_EQ(q.field(0).asString(), QString::fromUtf8(c.shown)) << c.raw;
    }
    // Nothing to translate stays nothing (the empty text is null too).
    for (const bool empty : {false, true}) {
        Query q(QStringLiteral("Data_Base"));
        q.setSql(QStringLiteral("select nubra.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        if (empty)
            q.paramByName(QStringLiteral("1")).setAsString(QString());
        else
            q.paramByName(QStringLiteral("1")).setNull(data::DataType::Text);
        q.open();
        EXPECT_TRUE(q.field(0).isNull()) << empty;
    }
}

// Every test ledger is a copy: what one test writes never reaches the next
// test's ledger (nor the template both come from).
TEST_P(ServerTest, EachTestLedgerIsACopyOfItsOwn)
{
    const QByteArray demo = ledger.checksum();
    exec(QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
                        "VALUES (1, 1, 2, '2026-11-30', 5)"));
    EXPECT_NE(ledger.checksum(), demo);
    const test::TestLedger next(GetParam());
    EXPECT_NE(next.serverName(), ledger.serverName());
    EXPECT_EQ(next.count(QStringLiteral("nubra_fis.lancamento_contabil")), 0);
    EXPECT_EQ(next.checksum(), demo);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerTest, ::testing::ValuesIn(test::kBackends), test::backendParamName);

TEST(LedgerFile, ChecksTellWhatAFileIs)
{
    QTemporaryDir dir;
    server::install();
    const QString missing = dir.filePath(QStringLiteral("nada.db"));
    EXPECT_EQ(server::inspectLedger(missing).state, server::LedgerState::Missing);

    const QString text = dir.filePath(QStringLiteral("texto.db"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto não é um banco\n");
    }
    EXPECT_EQ(server::inspectLedger(text).state, server::LedgerState::NotLedger);

    const QString foreign = dir.filePath(QStringLiteral("outro.db"));
    {
        sqlite3* raw = nullptr;
        sqlite3_open(foreign.toUtf8().constData(), &raw);
        sqlite3_exec(raw, "CREATE TABLE t (a)", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    EXPECT_EQ(server::inspectLedger(foreign).state, server::LedgerState::NotLedger);

    test::TestLedger ledger;
    EXPECT_EQ(server::inspectLedger(ledger.path()).state, server::LedgerState::Ok);
    {
        sqlite3* raw = nullptr;
        sqlite3_open(ledger.path().toUtf8().constData(), &raw);
        sqlite3_exec(raw, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    const server::LedgerCheck c = server::inspectLedger(ledger.path());
    EXPECT_EQ(c.state, server::LedgerState::OtherVersion);
    EXPECT_EQ(c.version, 99);
    // The server refuses to open it too.
    auto db = ledger.database(QStringLiteral("OLD"));
    try {
        db->open();
        FAIL();
    } catch (const data::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("schema version 99"))) << e.message().toStdString();
    }
}

// A check of a ledger this process has open reads it through SQLite only: a
// descriptor of our own on the file, once closed, would release the
// connection's locks, and another process could take the file for unused
// and checkpoint and remove its log under it.
TEST(LedgerFile, CheckingALedgerInUseKeepsItsLocks)
{
    test::TestLedger ledger;
    const std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("EmUso"));
    db->open();
    const test::LockProbe file(ledger.path());
    ASSERT_TRUE(file.valid());
    ASSERT_TRUE(file.locked()) << "the connection holds no lock to lose";
    EXPECT_EQ(server::inspectLedger(ledger.path()).state, server::LedgerState::Ok);
    EXPECT_TRUE(file.locked()) << "inspectLedger released the connection's locks";
    server::requireLedger(ledger.path());
    EXPECT_TRUE(file.locked()) << "requireLedger released the connection's locks";
    db->close();
}

TEST(LedgerFile, AnotherVersionsMessageShowsThePathAsItIs)
{
    // A "%2" in a file name once became the version number in the message.
    QTemporaryDir dir;
    test::TestLedger ledger;
    const QString path = dir.filePath(QStringLiteral("razão%2b.db"));
    ASSERT_TRUE(QFile::copy(ledger.path(), path));
    {
        sqlite3* raw = nullptr;
        sqlite3_open(path.toUtf8().constData(), &raw);
        sqlite3_exec(raw, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    try {
        server::requireLedger(path);
        FAIL() << "a version-99 ledger was accepted";
    } catch (const server::LedgerError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("o banco ") + path + QStringLiteral(" tem a versão de esquema 99; esta versão do programa usa a ") +
                      QString::number(server::kSchemaVersion));
    }
}

TEST(LedgerFile, CreateRefusesToOverwriteUnlessAsked)
{
    test::TestLedger ledger;
    EXPECT_THROW(server::createLedger(ledger.path(), {}), server::LedgerError);
    {
        auto db = ledger.database(QStringLiteral("OLD"));
        Query q(QStringLiteral("OLD"));
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.empresa"));
        q.open();
        EXPECT_EQ(q.field(0).asInteger(), 15); // untouched
    }
    server::CreateOptions replace;
    replace.replace = true;
    server::createLedger(ledger.path(), replace);
    auto db = ledger.database(QStringLiteral("NEW"));
    Query q(QStringLiteral("NEW"));
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM nubra_fis.empresa"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 0); // recreated without demo data
}

} // namespace

namespace {

// Reserved blocks of sequence values never overlap, whatever rolls back.
TEST_P(ServerTest, SequenceValuesStayUniqueThroughRollbacks)
{
    auto other = ledger.database(QStringLiteral("OTHER"));
    const QString next = QStringLiteral("SELECT nubra_fis.sq_item_lancamento_contabil.nextval FROM dual");
    QSet<qint64> seen;
    auto draw = [&](const QString& alias) {
        const qint64 v = scalar(next, alias).toInteger();
        EXPECT_FALSE(seen.contains(v)) << v;
        seen << v;
    };
    draw(QStringLiteral("Data_Base")); // reserves a block outside a transaction
    db->startTransaction();
    draw(QStringLiteral("Data_Base")); // from the confirmed block
    db->rollback();
    // Inside a transaction without a block: single draws, given back on rollback.
    other->startTransaction();
    draw(QStringLiteral("OTHER"));
    other->rollback();
    seen.clear();
    // A failed autocommit statement takes its reservation away with it.
    EXPECT_FALSE(
        errorOf(QStringLiteral("INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, "
                               "id_lancamento_contabil, tipo, valor) VALUES (nubra_fis.sq_lancamento_contabil.nextval, 1, 1, 'D', 1)"))
            .isEmpty());
    for (int i = 0; i < 30; ++i) {
        draw(QStringLiteral("Data_Base"));
        draw(QStringLiteral("OTHER"));
    }
    other->startTransaction();
    for (int i = 0; i < 5; ++i) draw(QStringLiteral("OTHER"));
    other->commit();
    draw(QStringLiteral("Data_Base"));
    // What a committed transaction drew one by one is stored: a newcomer
    // starts above it.
    auto third = ledger.database(QStringLiteral("THIRD"));
    third->startTransaction();
    for (int i = 0; i < 3; ++i) draw(QStringLiteral("THIRD"));
    third->commit();
    auto fifth = ledger.database(QStringLiteral("FIFTH"));
    draw(QStringLiteral("FIFTH"));
    // A block of several statements outside a transaction stores its draws too.
    exec(QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, valor) "
                        "VALUES (1, 1, 2, '2026-11-30', 5)"),
         QStringLiteral("OTHER"));
    exec(QStringLiteral("BEGIN INSERT INTO nubra.nubra_session (name) VALUES ('x'); "
                        "INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, "
                        "id_lancamento_contabil, tipo, valor) "
                        "VALUES (nubra_fis.sq_item_lancamento_contabil.nextval, 203101, 1, 'D', 1); END;"),
         QStringLiteral("OTHER"));
    const qint64 stored =
        scalar(QStringLiteral("SELECT id_item_lancamento FROM nubra_fis.item_lancamento_contabil"), QStringLiteral("OTHER")).toInteger();
    EXPECT_FALSE(seen.contains(stored));
    seen << stored;
    auto fourth = ledger.database(QStringLiteral("FOURTH"));
    draw(QStringLiteral("FOURTH"));
}

} // namespace
