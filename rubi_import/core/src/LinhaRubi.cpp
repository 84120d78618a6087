#include "rubi_import/core/LinhaRubi.h"

#include "platform/toolkit/Cp1252.h"

#include <cstring>

namespace nubra::rubi {

namespace {

char byteDe(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return char(u);
    for (int b = 0x80; b < 0xA0; ++b)
        if (toolkit::cp1252Char(static_cast<unsigned char>(b)) == c) return char(b);
    return '?';
}

} // namespace

QString LinhaRubi::texto() const
{
    QString out(tamanho, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < tamanho; ++i) d[i] = toolkit::cp1252Char(static_cast<unsigned char>(bytes[size_t(i)]));
    return out;
}

LinhaRubi converteLinha(QByteArrayView b, bytes::DatasDaLinha& datas)
{
    LinhaRubi l;
    l.tamanho = qint8(qMin<qsizetype>(b.size(), kTamanhoLinha));
    std::memcpy(l.bytes.data(), b.data(), size_t(l.tamanho));
    const QByteArrayView linha = l.linha();
    l.codigo_objeto_custo = bytes::inteiroAparado(linha, campos::objetoCusto);
    l.codigo_filial = bytes::inteiroSemAparar(linha, campos::filial);
    l.conta_debito = bytes::inteiroAparado(linha, campos::contaDebito);
    l.conta_credito = bytes::inteiroAparado(linha, campos::contaCredito);
    l.codigo_historico = bytes::inteiroSemAparar(linha, campos::historico);
    l.data = datas(linha);
    l.valor = bytes::centavosDaLinha(linha);
    return l;
}

LinhaRubi converteLinha(const QString& texto)
{
    std::array<char, kTamanhoLinha> b{};
    const qsizetype n = qMin<qsizetype>(texto.size(), kTamanhoLinha);
    for (qsizetype i = 0; i < n; ++i) b[size_t(i)] = byteDe(texto[i]);
    bytes::DatasDaLinha datas;
    return converteLinha(QByteArrayView(b.data(), n), datas);
}

} // namespace nubra::rubi
