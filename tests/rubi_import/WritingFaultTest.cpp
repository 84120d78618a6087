// The import's promise under real faults: whatever fails while the entries
// are written (a full disk, an I/O error, a full database, a lock held by
// another connection), the ledger afterwards holds exactly what it held
// before, its file is sound, and the run says it failed.

#include "support/ImportFixture.h"
#include "support/LastLineView.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/data/testing/Capabilities.h"
#include "platform/data/testing/StorageFaults.h"
#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"
#include "rubi_import/core/Mensagens.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace nubra;
namespace testing_ = nubra::data::testing;

namespace {

const QString kAlias = QStringLiteral("Data_Base");

// What the ledger holds of journal entries, to compare before and after.
struct LedgerState {
    qint64 lancamentos = 0;
    qint64 itens = 0;
    double total = 0;
    bool operator==(const LedgerState&) const = default;
};

void PrintTo(const LedgerState& s, std::ostream* os) { *os << s.lancamentos << " lançamentos, " << s.itens << " itens, total " << s.total; }

LedgerState ledgerState()
{
    data::Query q(kAlias);
    q.setSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM nubra_fis.lancamento_contabil) L, "
                            "(SELECT COUNT(*) FROM nubra_fis.item_lancamento_contabil) I, "
                            "(SELECT NVL(SUM(valor), 0) FROM nubra_fis.item_lancamento_contabil) T FROM dual"));
    q.open();
    return {q.field(0).asInteger(), q.field(1).asInteger(), q.field(2).asFloat()};
}

constexpr int kLinhas = 3000;

class WritingFaults : public test::ImportFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        db->open();
        before = ledgerState();
        arquivo = test::writeFile(ledger.dir(), QStringLiteral("folha.txt"), test::cleanPayroll(kLinhas));
    }

    rubi::ImportRequest request() const
    {
        rubi::ImportRequest r;
        r.codigoEmpresa = data::Value::integer(1);
        r.codigoFilialEscolhida = 1;
        r.lancamentoPorLinha = GetParam();
        r.arquivo = arquivo;
        return r;
    }

    // The run failed as the window reports a refused write, and nothing of
    // the file stayed.
    void expectFailedAndUntouched(const rubi::ImportResult& result)
    {
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.mensagem, rubi::kFalha);
        ASSERT_EQ(view.previews.size(), 1u);
        EXPECT_FALSE(view.previews.front().empty());
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(ledgerState(), before);
        expectSound();
    }

    // The storage's own check, where the backend has one.
    void expectSound()
    {
        if (testing_::supports(ledger.params(), testing_::Capability::IntegrityCheck)) {
            EXPECT_EQ(testing_::integrityCheck(ledger.params()), QStringLiteral("ok"));
        }
    }

    // Faults are injected beneath the data layer, into the storage itself.
    bool storageFaults() const { return testing_::supports(ledger.params(), testing_::Capability::WriteFaults); }

    LedgerState before;
    QString arquivo;
};

#define REQUIRE_STORAGE_FAULTS()                                                                                                           \
    if (!storageFaults()) GTEST_SKIP() << "the ledger's backend takes no storage faults from a test"

// The disk fills up, or fails, while the transaction spills its pages: the
// server ends the transaction itself. The writing must stop there instead of
// going on with statements that would each commit on their own.
struct SpillFault {
    const char* name;
    int error;
};

TEST_P(WritingFaults, DiskFullWhileWritingLeavesTheLedgerAsItWas)
{
    REQUIRE_STORAGE_FAULTS();
    for (const SpillFault& f : {SpillFault{"disco cheio", ENOSPC}, SpillFault{"erro de E/S", EIO}}) {
        SCOPED_TRACE(f.name);
        test::LastLineView writing;
        writing.lines = kLinhas;
        bool armed = false;
        writing.atLastLine = [&] { armed = true; };
        rubi::ImportacaoLancamentoContabilRubi importer(writing);
        rubi::ImportResult result;
        int fired = 0;
        {
            testing_::CacheLimit small(256 * 1024);
            // Only the writing's own transaction meets the fault: once the
            // server has ended it, writes go through again, as on a disk
            // where the rolled-back pages made room.
            testing_::WriteFault fault(f.error, [&] { return armed && db->inTransaction(); });
            result = importer.processar(request());
            fired = fault.fired();
        }
        ASSERT_GT(fired, 0) << "the fault never struck the writing";
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.mensagem, rubi::kFalha);
        ASSERT_EQ(writing.previews.size(), 1u);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(ledgerState(), before);
        expectSound();
        // The report says why the writing stopped short.
        EXPECT_EQ(writing.previews.front().back().mensagem,
                  QStringLiteral("Gravação interrompida: o servidor encerrou a transação; nenhum lançamento do arquivo foi gravado."));
    }
    // Once the disk is back, the same connection imports the file whole.
    const rubi::ImportResult again = engine.processar(request());
    EXPECT_TRUE(again.success);
    EXPECT_EQ(ledgerState().itens, before.itens + 2 * kLinhas);
    expectSound();
}

TEST_P(WritingFaults, FullDatabaseLeavesTheLedgerAsItWas)
{
    REQUIRE_STORAGE_FAULTS();
    db->close(); // the cap applies to connections opened from now on
    // Every new connection may hold at most a few pages more than its file
    // has: a database that fills up in the middle of the writing.
    testing_::GrowthLimit cap(12);
    db->open();
    const rubi::ImportResult result = engine.processar(request());
    expectFailedAndUntouched(result);
    // Told as the error window tells it, in Portuguese.
    bool full = false;
    for (const rubi::Inconsistency& r : view.previews.front())
        full = full ||
            r.mensagem ==
                QStringLiteral("Não há espaço para gravar no banco de dados: o disco está cheio. Libere espaço e "
                               "tente novamente; a operação em andamento não foi gravada.");
    EXPECT_TRUE(full) << "no row tells that the database is full";
}

// The disk fills up when the transaction commits: the commit's error reaches
// the error window and nothing of the file stays.
TEST_P(WritingFaults, DiskFullAtTheCommitLeavesTheLedgerAsItWas)
{
    REQUIRE_STORAGE_FAULTS();
    test::LastLineView lastLine;
    lastLine.lines = kLinhas;
    bool armed = false;
    lastLine.atLastLine = [&] { armed = true; };
    rubi::ImportacaoLancamentoContabilRubi importer(lastLine);
    int fired = 0;
    {
        testing_::WriteFault fault(ENOSPC, [&] { return armed; });
        EXPECT_THROW(importer.processar(request()), data::DataAccessError);
        fired = fault.fired();
    }
    ASSERT_GT(fired, 0) << "the fault never struck the commit";
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(ledgerState(), before);
    expectSound();
    EXPECT_TRUE(importer.processar(request()).success);
}

// Another program holds the ledger's write lock when the writing begins: the
// run ends with the server's error and leaves nothing behind.
TEST_P(WritingFaults, LockHeldByAnotherConnectionLeavesTheLedgerAsItWas)
{
    data::Session other(QStringLiteral("Outro"));
    std::unique_ptr<data::Database> holder = ledger.database(QStringLiteral("Outro_Banco"), other);
    holder->open();
    test::LastLineView lockingView;
    lockingView.lines = kLinhas;
    lockingView.atLastLine = [&] {
        holder->startTransaction();
        data::Query q(QStringLiteral("Outro_Banco"), &other);
        q.setSql(QStringLiteral("INSERT INTO nubra_fis.historico (id_historico, codigo_historico, descricao) VALUES (9901, 9901, 'X')"));
        q.execSQL();
    };
    rubi::ImportacaoLancamentoContabilRubi locked(lockingView);
    try {
        locked.processar(request());
        ADD_FAILURE() << "the run ended as if it could write";
    } catch (const data::DataAccessError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QLatin1String("ORA-04021"))) << e.what();
    }
    EXPECT_FALSE(lockingView.atLastLine) << "the lock was never taken";
    EXPECT_FALSE(db->inTransaction());
    holder->rollback();
    EXPECT_EQ(ledgerState(), before);
    expectSound();
}

INSTANTIATE_TEST_SUITE_P(Agrupamentos, WritingFaults, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "UmLancamentoPorLinha" : "UmLancamentoPorArquivo"; });

} // namespace
