#pragma once
// A demo ledger on "Data_Base", the Brazilian decimal comma, a recording view
// and an import engine driven by it: what every test of the engine starts from.

#include "support/RecordingImportView.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"

#include <gtest/gtest.h>

namespace nubra::test {

struct ImportParts {
    explicit ImportParts(Backend backend) : ledger(backend) { }
    BrazilianFormat format;
    TestLedger ledger;
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("Data_Base"));
    RecordingImportView view;
    rubi::ImportacaoLancamentoContabilRubi engine{view};
};

class ImportFixture : public ::testing::Test, protected ImportParts {
protected:
    ImportFixture() : ImportParts(Backend::Sqlite) { }
};

// The same on each backend: INSTANTIATE_TEST_SUITE_P(Backends, X,
// ::testing::ValuesIn(kBackends), backendParamName).
class BackendImportFixture : public ::testing::TestWithParam<Backend>, protected ImportParts {
protected:
    BackendImportFixture() : ImportParts(GetParam()) { }
};

} // namespace nubra::test
