#include "rubi_import/core/CamposDosBytes.h"

#include "platform/data/DateTime.h"
#include "platform/toolkit/Cp1252.h"
#include "platform/toolkit/FormatSettings.h"

#include <QDate>
#include <cstring>

namespace nubra::rubi::bytes {

namespace {

// Every byte that decodes to U+0000..U+0020 is that byte itself.
QByteArrayView trim(QByteArrayView b)
{
    qsizetype i = 0, e = b.size();
    while (i < e && static_cast<unsigned char>(b[i]) <= 0x20) ++i;
    while (e > i && static_cast<unsigned char>(b[e - 1]) <= 0x20) --e;
    return b.sliced(i, e - i);
}

bool digito(char c) { return c >= '0' && c <= '9'; }

// toolkit::strToInt over bytes: blanks, a sign, digits, a signed 32-bit value.
std::optional<qint32> inteiro(QByteArrayView b)
{
    qsizetype i = 0;
    const qsizetype n = b.size();
    while (i < n && b[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (b[i] == '+' || b[i] == '-')) negative = b[i++] == '-';
    if (i >= n) return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        if (!digito(b[i])) return std::nullopt;
        value = value * 10 + (b[i] - '0');
        if (value > qint64(2147483648LL)) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL || value < -2147483648LL) return std::nullopt;
    return qint32(value);
}

} // namespace

QByteArrayView cut(QByteArrayView line, RubiField field)
{
    const qsizetype from = qMin<qsizetype>(field.start - 1, line.size());
    return line.sliced(from, qMin<qsizetype>(field.length, line.size() - from));
}

std::optional<qint32> inteiroAparado(QByteArrayView line, RubiField field) { return inteiro(trim(cut(line, field))); }

std::optional<qint32> inteiroSemAparar(QByteArrayView line, RubiField field) { return inteiro(cut(line, field)); }

// The same reading as over the text: units, the file's comma, hundredths.
std::optional<qint64> centavosDaLinha(QByteArrayView line)
{
    char text[campos::unidades.length + 1 + campos::centesimos.length];
    const QByteArrayView u = cut(line, campos::unidades), c = cut(line, campos::centesimos);
    std::memcpy(text, u.data(), size_t(u.size()));
    text[u.size()] = ',';
    std::memcpy(text + u.size() + 1, c.data(), size_t(c.size()));
    const qsizetype n = u.size() + 1 + c.size();
    qsizetype i = 0;
    while (i < n && text[i] == ' ') ++i;
    const bool negative = i < n && text[i] == '-';
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    quint64 unidades = 0, fracao = 0;
    int digitos = 0, digitosFracao = 0;
    bool virgula = false;
    for (; i < n; ++i) {
        const char ch = text[i];
        if (digito(ch)) {
            const int d = ch - '0';
            if (virgula) {
                fracao = fracao * 10 + quint64(d);
                ++digitosFracao;
            } else {
                unidades = unidades * 10 + quint64(d);
            }
            ++digitos;
        } else if (ch == ',' && !virgula) {
            virgula = true;
        } else {
            break;
        }
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n || digitos == 0 || digitosFracao > 2) return std::nullopt;
    if (digitosFracao == 1) fracao *= 10;
    const qint64 centavos = qint64(unidades * 100 + fracao);
    return negative ? -centavos : centavos;
}

QString complementoDaLinha(QByteArrayView line)
{
    const QByteArrayView b = trim(cut(line, campos::complemento));
    QString out(b.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < b.size(); ++i) d[i] = toolkit::cp1252Char(static_cast<unsigned char>(b[i]));
    return out;
}

DatasDaLinha::DatasDaLinha() : anoAtual_(QDate::currentDate().year())
{
    // The order toolkit::strToDate reads: the first d, m and y of the format.
    const QString fmt = toolkit::formatSettings().shortDateFormat.toLower();
    int n = 0;
    bool visto[3] = {false, false, false};
    for (QChar c : fmt) {
        const int k = c == u'd' ? 0 : c == u'm' ? 1 : c == u'y' ? 2 : -1;
        if (k < 0 || visto[k]) continue;
        visto[k] = true;
        if (n < 3) ordem_[n] = k;
        ++n;
    }
    if (n != 3) {
        ordem_[0] = 0;
        ordem_[1] = 1;
        ordem_[2] = 2;
    }
}

std::optional<double> DatasDaLinha::operator()(QByteArrayView line)
{
    const QByteArrayView colunas = cut(line, campos::data);
    if (colunas.size() == 8 && temUltima_ && std::memcmp(colunas.data(), ultima_, 8) == 0) return resposta_;
    // The text was day "/" month "/" year: a slash inside a field made more
    // than three parts, which is no date.
    const QByteArrayView partes[3] = {cut(line, campos::dia), cut(line, campos::mes), cut(line, campos::ano)};
    std::optional<double> r;
    [&] {
        if (colunas.contains('/')) return;
        int valores[3] = {0, 0, 0}, tamanhos[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            QByteArrayView p = partes[k];
            qsizetype i = 0;
            while (i < p.size() && p[i] == ' ') ++i;
            p = p.sliced(i);
            if (p.isEmpty()) return;
            for (char c : p) {
                if (!digito(c)) return;
                valores[k] = valores[k] * 10 + (c - '0');
            }
            tamanhos[k] = int(p.size());
        }
        int dia = 0, mes = 0, ano = 0, tamanhoAno = 0;
        for (int k = 0; k < 3; ++k) {
            switch (ordem_[k]) {
            case 0: dia = valores[k]; break;
            case 1: mes = valores[k]; break;
            default:
                ano = valores[k];
                tamanhoAno = tamanhos[k];
                break;
            }
        }
        if (tamanhoAno <= 2) {
            ano += (anoAtual_ / 100) * 100;
            if (ano > anoAtual_ + 50)
                ano -= 100;
            else if (ano <= anoAtual_ - 50)
                ano += 100;
        }
        if (ano < 1) return;
        const QDate d(ano, mes, dia);
        if (!d.isValid()) return;
        r = data::toDays(QDateTime(d, QTime(0, 0), Qt::UTC));
    }();
    if (colunas.size() == 8) {
        std::memcpy(ultima_, colunas.data(), 8);
        temUltima_ = true;
        resposta_ = r;
    }
    return r;
}

} // namespace nubra::rubi::bytes
