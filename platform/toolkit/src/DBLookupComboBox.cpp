#include "platform/toolkit/DBLookupComboBox.h"

#include "platform/toolkit/Guard.h"
#include "platform/data/Query.h"

#include <QFocusEvent>

namespace nubra::toolkit {

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) { guarded([&] { syncQuery(index); }); });
}

void DBLookupComboBox::setListSource(data::Query* query, const QString& keyField, const QString& listField)
{
    query_ = query;
    keyField_ = keyField;
    listField_ = listField;
}

void DBLookupComboBox::reload()
{
    const QSignalBlocker block(this);
    clear();
    keys_.clear();
    if (query_ && query_->active()) {
        for (query_->first(); !query_->eof(); query_->next()) {
            keys_.push_back(query_->fieldByName(keyField_).value());
            addItem(query_->fieldByName(listField_).asString());
        }
    }
    setCurrentIndex(-1);
    setKeyValue(key_);
}

void DBLookupComboBox::setKeyValue(const data::Value& value)
{
    int found = -1;
    if (!value.isNull()) {
        for (size_t i = 0; i < keys_.size(); ++i) {
            if (!keys_[i].isNull() && keys_[i].toFloat() == value.toFloat()) {
                found = int(i);
                break;
            }
        }
    }
    key_ = value;
    {
        const QSignalBlocker block(this);
        setCurrentIndex(found);
    }
    syncQuery(found);
}

data::Value DBLookupComboBox::keyValue() const
{
    const int i = currentIndex();
    return i >= 0 && size_t(i) < keys_.size() ? keys_[size_t(i)] : data::Value();
}

void DBLookupComboBox::syncQuery(int index)
{
    if (index >= 0 && size_t(index) < keys_.size()) {
        key_ = keys_[size_t(index)];
        if (query_ && query_->active()) query_->moveTo(index);
    }
}

void DBLookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (onCloseUp) guarded(onCloseUp);
}

void DBLookupComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Opening the list or switching windows does not leave the control.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
    if (onExit) guarded(onExit);
}

} // namespace nubra::toolkit
