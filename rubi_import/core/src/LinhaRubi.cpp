#include "rubi_import/core/LinhaRubi.h"

namespace nubra::rubi {

LinhaRubi converteLinha(const QString& texto)
{
    LinhaRubi l;
    l.texto = texto;
    l.codigo_objeto_custo = inteiroAparado(texto, campos::objetoCusto);
    l.codigo_filial = inteiroSemAparar(texto, campos::filial);
    l.conta_debito = inteiroAparado(texto, campos::contaDebito);
    l.conta_credito = inteiroAparado(texto, campos::contaCredito);
    l.codigo_historico = inteiroSemAparar(texto, campos::historico);
    l.complemento = complementoDaLinha(texto);
    l.data = dataDaLinha(texto);
    l.valor = centavosDaLinha(texto);
    return l;
}

} // namespace nubra::rubi
