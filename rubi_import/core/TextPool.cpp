/*
 * Keeps texts end to end in one buffer and finds duplicates through a hash table of indexes. add
 * probes the table first and appends only when no equal text turns up; view cuts a text out by its
 * two neighbouring offsets. Indexes handed out before clear no longer refer to their texts.
 */
#include "TextPool.h"

#include <QHash>
#include <stdexcept>

namespace nubra::rubi {

namespace {

size_t hashOf(std::string_view s) { return qHash(QByteArrayView(s.data(), qsizetype(s.size()))); }

} // namespace

TextPool::TextPool() { clear(); }

void TextPool::clear()
{
    bytes_.clear();
    bytes_.shrink_to_fit();
    offsets_.assign(1, 0);
    offsets_.shrink_to_fit();
    // The slot count must stay a power of two, as size - 1 serves as the bit mask.
    slots_.assign(16, 0);
    slots_.shrink_to_fit();
}

std::string_view TextPool::view(quint32 index) const
{
    return std::string_view(bytes_).substr(offsets_[index], offsets_[index + 1] - offsets_[index]);
}

quint32 TextPool::add(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string_view s(utf8.constData(), size_t(utf8.size()));
    const size_t mask = slots_.size() - 1;
    size_t slot = hashOf(s) & mask;
    for (; slots_[slot] != 0; slot = (slot + 1) & mask)
        if (view(slots_[slot] - 1) == s) return slots_[slot] - 1;
    // Offsets are 32-bit, so the buffer may not outgrow them.
    if (bytes_.size() + s.size() > 0xFFFFFFFFu) throw std::length_error("text pool full");
    const auto index = quint32(offsets_.size() - 1);
    bytes_.append(s);
    offsets_.push_back(quint32(bytes_.size()));
    slots_[slot] = index + 1;
    // At most half the slots stay used, so a probe always meets a free one and ends. With 16
    // slots, the ninth text doubles them to 32.
    if (size_t(size()) * 2 > slots_.size()) grow();
    return index;
}

QString TextPool::text(quint32 index) const
{
    const std::string_view s = view(index);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

void TextPool::grow()
{
    std::vector<quint32> bigger(slots_.size() * 2, 0);
    const size_t mask = bigger.size() - 1;
    // Stored texts are all different, so rehashing needs only a free slot and no comparison.
    for (quint32 i = 0; i < quint32(size()); ++i) {
        size_t slot = hashOf(view(i)) & mask;
        while (bigger[slot] != 0) slot = (slot + 1) & mask;
        bigger[slot] = i + 1;
    }
    slots_ = std::move(bigger);
}

} // namespace nubra::rubi
