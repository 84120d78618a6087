#pragma once
// The small keyed schema the PostgreSQL driver tests write into: a parent
// with row 1 and a child that refers to it, each constraint under a name of
// the server's form, so a refusal can be checked to name it.

namespace nubra::test {

inline constexpr const char* kPgParentChild =
    "CREATE SCHEMA nubra; CREATE SCHEMA nubra_fis;"
    "CREATE TABLE nubra_fis.pai (id numeric CONSTRAINT \"PK_PAI_TESTE\" PRIMARY KEY);"
    "CREATE TABLE nubra_fis.filho (id numeric CONSTRAINT \"PK_FILHO_TST\" PRIMARY KEY,"
    " pai numeric NOT NULL CONSTRAINT \"FK_FILHO_PAI\" REFERENCES nubra_fis.pai (id),"
    " qtd numeric CONSTRAINT \"CK_FILHO_QTD\" CHECK (qtd > 0));"
    "INSERT INTO nubra_fis.pai VALUES (1);";

} // namespace nubra::test
