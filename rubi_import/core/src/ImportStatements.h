#pragma once
// The statements the import sends, exactly as the server expects them.

namespace nubra::rubi::sql {

inline constexpr const char* kProbe = "select 1 from dual";

inline constexpr const char* kEmpresas = R"(SELECT /*PRG #4827*/ CODIGO_EMPRESA ,
        CODIGO_EMPRESA || '-' || RAZAO_SOCIAL EMPRESA,
       RAZAO_SOCIAL
  FROM NUBRA_FIS.EMPRESA
 WHERE CODIGO_EMPRESA NOT IN (
       SELECT CODIGO_EMPRESA_FILIAL FROM NUBRA_FIS.FILIAL WHERE CODIGO_EMPRESA <> CODIGO_EMPRESA_FILIAL AND COLIGADA = 0))";

inline constexpr const char* kFiliais = R"(SELECT /*PRG #4827*/
       T.ID_FILIAL,
       T.CODIGO_EMPRESA,
       T.CODIGO_EMPRESA_FILIAL,
       T.CODIGO_FILIAL,
       T.RAZAO_SOCIAL,
       T.ORDENAR
  FROM (SELECT (1) ID_FILIAL,
               E.CODIGO_EMPRESA,
               E.CODIGO_EMPRESA CODIGO_EMPRESA_FILIAL,
               E.CODIGO_EMPRESA CODIGO_FILIAL,
               '< Matriz >' RAZAO_SOCIAL,
               1 ORDENAR
          FROM NUBRA_FIS.EMPRESA E
         WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA
         UNION ALL
        SELECT (F.ID_FILIAL) ID_FILIAL,
                F.CODIGO_EMPRESA,
                F.CODIGO_EMPRESA_FILIAL,
                F.CODIGO_FILIAL,
                '('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '||E.RAZAO_SOCIAL RAZAO_SOCIAL,
                0 ORDENAR
           FROM NUBRA_FIS.FILIAL F,
                NUBRA_FIS.EMPRESA E
          WHERE (F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA)
            AND (F.CODIGO_EMPRESA_FILIAL = DECODE(:CODIGO_EMPRESA,0,F.CODIGO_EMPRESA,:CODIGO_EMPRESA))
            AND F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM NUBRA.EMPRESAS_PERMITIDAS)
            AND COLIGADA = 1
          UNION ALL
         SELECT (F.ID_FILIAL) ID_FILIAL,
                F.CODIGO_EMPRESA,
                F.CODIGO_EMPRESA_FILIAL,
                F.CODIGO_FILIAL,
                '('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '||E.RAZAO_SOCIAL RAZAO_SOCIAL,
                1 ORDENAR
          FROM NUBRA_FIS.FILIAL F,
                NUBRA_FIS.EMPRESA E
         WHERE (F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA)
           AND (F.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,F.CODIGO_EMPRESA,:CODIGO_EMPRESA))
           AND F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM NUBRA.EMPRESAS_PERMITIDAS)
           AND COLIGADA = 0) T
 WHERE ((T.CODIGO_FILIAL = :CODIGO_FILIAL)
    OR  :CODIGO_FILIAL  = 0)
 ORDER BY ORDENAR,
       RAZAO_SOCIAL)";

inline constexpr const char* kLimpaInconsistenciasCtb = "BEGIN \n DELETE FROM nubra_fis.INCONSISTENCIA_CTB_CONTMATIC; \nEND; ";

inline constexpr const char* kHistorico = "SELECT id_historico FROM nubra_fis.historico WHERE codigo_historico = :codigo_historico ";

inline constexpr const char* kContaDebito = "SELECT codigo_conta_contabil,possui_centro_custo FROM nubra_fis.conta_contabil WHERE conta = "
                                            ":conta AND codigo_empresa = :codigo_empresa";

inline constexpr const char* kContaCredito = "SELECT codigo_conta_contabil, possui_centro_custo FROM nubra_fis.conta_contabil WHERE conta "
                                             "= :conta AND codigo_empresa = :codigo_empresa";

inline constexpr const char* kSequenciaLancamento = "nubra_fis.sq_lancamento_contabil";

inline constexpr const char* kCausaConstraint = "SELECT CAUSA           \n  FROM NUBRA.CONSTRAINT\n WHERE NOME = :NOME    ";

inline constexpr const char* kGravaLancamento = R"(BEGIN
    INSERT INTO nubra_fis.lancamento_contabil
                                              (id_lancamento_contabil,
                                               id_historico,
                                               codigo_empresa, 
                                               DATA, 
                                               documento, 
                                               complemento, 
                                               origem, 
                                               valor) 
                                        VALUES 
                                               (:id_lancamento_contabil, 
                                                :id_historico, 
                                                :codigo_empresa, 
                                                :data, 
                                                :documento, 
                                                :complemento, 
                                                0, 
                                                :valor);
END;)";

// On PostgreSQL the entries carry their batch as they are written: the
// batch id is drawn first, and no second pass over the rows sets it.
inline constexpr const char* kGravaLancamentoComLote = R"(BEGIN
    INSERT INTO nubra_fis.lancamento_contabil
                                              (id_lancamento_contabil,
                                               id_historico,
                                               codigo_empresa, 
                                               DATA, 
                                               documento, 
                                               complemento, 
                                               origem, 
                                               valor,
                                               id_lote) 
                                        VALUES 
                                               (:id_lancamento_contabil, 
                                                :id_historico, 
                                                :codigo_empresa, 
                                                :data, 
                                                :documento, 
                                                :complemento, 
                                                0, 
                                                :valor,
                                                :id_lote);
END;)";

inline constexpr const char* kGravaItemLancamento = R"(BEGIN
INSERT INTO nubra_fis.item_lancamento_contabil
                                          (id_item_lancamento, 
                                          codigo_conta_contabil, 
                                          id_filial, 
                                          codigo_objeto_custo, 
                                          id_lancamento_contabil, 
                                          tipo, 
                                          valor)
                                          
                                        VALUES
                                          (nubra_fis.sq_item_lancamento_contabil.nextval, 
                                           :codigo_conta_contabil, 
                                           decode(:id_filial, 0, null, :id_filial), 
                                           :codigo_objeto_custo, 
                                           :id_lancamento_contabil, 
                                           :tipo, 
                                           :valor);
END; )";

// The import's batches. Entries get their batch after the fixed entry
// statements: by the range of the run's ids when that range holds only them,
// else id by id (another import may have drawn ids in between).
inline constexpr const char* kSequenciaLote = "nubra_fis.sq_lote_importacao";

inline constexpr const char* kLoteAnterior = R"(SELECT ID_LOTE, DATA_HORA
  FROM nubra_fis.lote_importacao
 WHERE CODIGO_EMPRESA = :codigo_empresa
   AND SHA256 = :sha256
   AND SITUACAO = 'A'
 ORDER BY DATA_HORA DESC, ID_LOTE DESC)";

inline constexpr const char* kLotePorFaixa = R"(UPDATE nubra_fis.lancamento_contabil
   SET ID_LOTE = :id_lote
 WHERE CODIGO_EMPRESA = :codigo_empresa
   AND ID_LANCAMENTO_CONTABIL BETWEEN :primeiro AND :ultimo
   AND ID_LOTE IS NULL)";

inline constexpr const char* kLoteDesfazFaixa = "UPDATE nubra_fis.lancamento_contabil SET ID_LOTE = NULL WHERE ID_LOTE = :id_lote";

inline constexpr const char* kLotePorId =
    "UPDATE nubra_fis.lancamento_contabil SET ID_LOTE = :id_lote WHERE ID_LANCAMENTO_CONTABIL = :id_lancamento_contabil";

inline constexpr const char* kLoteContaLancamentos = "SELECT COUNT(*) N FROM nubra_fis.lancamento_contabil WHERE ID_LOTE = :id_lote";

inline constexpr const char* kGravaLote = R"(INSERT INTO nubra_fis.lote_importacao
       (ID_LOTE, CODIGO_EMPRESA, FILIAL_DO_ARQUIVO, CODIGO_FILIAL, LANCAMENTO_POR_LINHA, ARQUIVO, SHA256, LINHAS,
        LANCAMENTOS, ITENS, TOTAL_DEBITO, TOTAL_CREDITO, PRIMEIRO_LANCAMENTO, ULTIMO_LANCAMENTO, USUARIO, DATA_HORA, SITUACAO)
VALUES (:id_lote, :codigo_empresa, :filial_do_arquivo, :codigo_filial, :lancamento_por_linha, :arquivo, :sha256, :linhas,
        :lancamentos, :itens, :total_debito, :total_credito, :primeiro, :ultimo, :usuario, SYSDATE, 'A'))";

} // namespace nubra::rubi::sql
