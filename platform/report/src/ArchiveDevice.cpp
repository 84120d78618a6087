#include "platform/report/ArchiveDevice.h"

#include "platform/base/FileProblem.h"
#include "platform/report/ReportError.h"
#include "platform/data/OpenLedgerFiles.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstring>

namespace nubra::report {

namespace {

constexpr char kMagic[8] = {'N', 'B', 'R', 'A', 'R', 'P', 'T', '\0'};
// Version 2 adds the document's file stem after its name; version 1 is still read.
constexpr quint32 kVersion = 2;
constexpr quint8 kText = 1;
constexpr quint8 kLine = 2;
// Guards against allocating for absurd counts in a damaged file.
constexpr quint32 kMaxCount = 10'000'000;

void setUp(QDataStream& s)
{
    s.setVersion(QDataStream::Qt_6_4);
    s.setByteOrder(QDataStream::BigEndian);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

void writeOp(QDataStream& s, const DrawOp& op)
{
    if (const auto* t = std::get_if<TextOp>(&op)) {
        s << kText << t->rect.left() << t->rect.top() << t->rect.width() << t->rect.height() << t->text << t->font.family
          << t->font.pointSize << t->font.bold << t->font.italic << quint8(t->align);
    } else {
        const auto& l = std::get<LineOp>(op);
        s << kLine << l.from.x() << l.from.y() << l.to.x() << l.to.y() << l.weightPt;
    }
}

DrawOp readOp(QDataStream& s)
{
    quint8 kind = 0;
    s >> kind;
    if (kind == kText) {
        double x, y, w, h;
        TextOp t;
        quint8 align = 0;
        s >> x >> y >> w >> h >> t.text >> t.font.family >> t.font.pointSize >> t.font.bold >> t.font.italic >> align;
        if (align > 2) throw ReportError(QStringLiteral("O arquivo de relatório está danificado."));
        t.rect = QRectF(x, y, w, h);
        t.align = HAlign(align);
        return t;
    }
    if (kind == kLine) {
        double x1, y1, x2, y2;
        LineOp l;
        s >> x1 >> y1 >> x2 >> y2 >> l.weightPt;
        l.from = QPointF(x1, y1);
        l.to = QPointF(x2, y2);
        return l;
    }
    throw ReportError(QStringLiteral("O arquivo de relatório está danificado."));
}

} // namespace

void writeArchive(const Document& document, const QString& path)
{
    // Renamed over the ledger (or its log), the archive would take its place
    // for every program that opens it next.
    if (data::isOpenLedgerFile(path))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo de relatório %1: o arquivo é o banco do razão em uso.")
                              .arg(QDir::toNativeSeparators(path)));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo de relatório %1: %2.")
                              .arg(QDir::toNativeSeparators(path), fileErrorText(file, true)));
    QDataStream s(&file);
    setUp(s);
    s.writeRawData(kMagic, sizeof kMagic);
    s << kVersion << document.name << document.fileStem << document.paperName << document.pageSize.width() << document.pageSize.height()
      << quint32(document.pages.size());
    for (const Page& page : document.pages) {
        s << quint32(page.ops.size());
        for (const DrawOp& op : page.ops) writeOp(s, op);
    }
    if (s.status() != QDataStream::Ok || !file.commit())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo de relatório %1: %2.")
                              .arg(QDir::toNativeSeparators(path), fileErrorText(file, true)));
}

Document readArchive(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Não foi possível abrir o arquivo de relatório %1: %2.")
                              .arg(QDir::toNativeSeparators(path), fileErrorText(file, false)));
    QDataStream s(&file);
    setUp(s);
    char magic[sizeof kMagic] = {};
    quint32 version = 0;
    if (s.readRawData(magic, sizeof magic) != sizeof magic || std::memcmp(magic, kMagic, sizeof magic) != 0)
        throw ReportError(QStringLiteral("%1 não é um arquivo de relatório.").arg(QDir::toNativeSeparators(path)));
    s >> version;
    if (version != 1 && version != kVersion)
        throw ReportError(
            QStringLiteral("O arquivo de relatório %1 tem uma versão desconhecida (%2).").arg(QDir::toNativeSeparators(path)).arg(version));
    Document doc;
    double w = 0, h = 0;
    quint32 pages = 0;
    s >> doc.name;
    if (version >= 2) s >> doc.fileStem;
    s >> doc.paperName >> w >> h >> pages;
    doc.pageSize = QSizeF(w, h);
    if (s.status() != QDataStream::Ok || pages > kMaxCount || !(w > 0) || !(h > 0))
        throw ReportError(QStringLiteral("O arquivo de relatório %1 está danificado.").arg(QDir::toNativeSeparators(path)));
    doc.pages.reserve(pages);
    for (quint32 p = 0; p < pages; ++p) {
        quint32 ops = 0;
        s >> ops;
        if (s.status() != QDataStream::Ok || ops > kMaxCount)
            throw ReportError(QStringLiteral("O arquivo de relatório %1 está danificado.").arg(QDir::toNativeSeparators(path)));
        Page page;
        page.ops.reserve(std::min<quint32>(ops, 4096));
        for (quint32 i = 0; i < ops; ++i) page.ops.push_back(readOp(s));
        doc.pages.push_back(std::move(page));
    }
    if (s.status() != QDataStream::Ok || !s.atEnd())
        throw ReportError(QStringLiteral("O arquivo de relatório %1 está danificado.").arg(QDir::toNativeSeparators(path)));
    return doc;
}

} // namespace nubra::report
