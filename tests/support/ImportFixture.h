#pragma once
// A demo ledger on "Data_Base", the Brazilian decimal comma, a recording view
// and an import engine driven by it: what every test of the engine starts from.

#include "support/RecordingImportView.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"

#include <gtest/gtest.h>

namespace nubra::test {

class ImportFixture : public ::testing::Test {
protected:
    BrazilianFormat format;
    TestLedger ledger;
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("Data_Base"));
    RecordingImportView view;
    rubi::ImportacaoLancamentoContabilRubi engine{view};
};

} // namespace nubra::test
