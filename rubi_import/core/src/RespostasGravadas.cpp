#include "RespostasGravadas.h"

#include "platform/base/Error.h"

namespace nubra::rubi {

template <typename T, typename Pergunta>
std::optional<T> RespostasGravadas::responde(QHash<qint32, std::optional<T>>& memoria, qint32 codigo, Pergunta pergunta)
{
    if (origem_) {
        // A failed look-up throws and is not remembered: its line is
        // inconsistent, and a run with one writes nothing.
        const std::optional<T> r = pergunta(*origem_);
        memoria.insert(codigo, r);
        return r;
    }
    const auto it = memoria.constFind(codigo);
    if (it == memoria.cend())
        throw nubra::Error(QStringLiteral("A gravação pediu ao cadastro o código %1, que a validação não consultou.").arg(codigo));
    return *it;
}

void RespostasGravadas::prepara(const std::vector<LinhaRubi>& linhas)
{
    if (origem_) origem_->prepara(linhas);
}

std::optional<qint32> RespostasGravadas::historico(qint32 c)
{
    return responde(historicos_, c, [c](MasterData& m) { return m.historico(c); });
}

std::optional<Filial> RespostasGravadas::filial(qint32 c)
{
    return responde(filiais_, c, [c](MasterData& m) { return m.filial(c); });
}

std::optional<qint32> RespostasGravadas::contaDebito(qint32 c)
{
    return responde(debitos_, c, [c](MasterData& m) { return m.contaDebito(c); });
}

std::optional<qint32> RespostasGravadas::contaCredito(qint32 c)
{
    return responde(creditos_, c, [c](MasterData& m) { return m.contaCredito(c); });
}

} // namespace nubra::rubi
