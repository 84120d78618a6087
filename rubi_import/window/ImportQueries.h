#pragma once
// The statements of the import window's company and branch lookups.

#include <QString>
#include <QStringView>

namespace nubra::rubi {

inline QString sqlEmpresa()
{
    // A heap copy: the host's statement cache outlives the plug-in's data.
    return QStringView(uR"SQL(
SELECT /*PRG #4827*/ CODIGO_EMPRESA ,
      CODIGO_EMPRESA || '-' || RAZAO_SOCIAL EMPRESA,
     RAZAO_SOCIAL
FROM NUBRA_FIS.EMPRESA
 WHERE CODIGO_EMPRESA NOT IN (
     SELECT CODIGO_EMPRESA_FILIAL FROM NUBRA_FIS.FILIAL WHERE CODIGO_EMPRESA <> CODIGO_EMPRESA_FILIAL AND COLIGADA = 0)
)SQL").toString();
}

inline QString sqlFilial()
{
    // A heap copy: the host's statement cache outlives the plug-in's data.
    return QStringView(uR"SQL(
SELECT /*PRG #4827*/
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
       RAZAO_SOCIAL
)SQL").toString();
}

} // namespace nubra::rubi
