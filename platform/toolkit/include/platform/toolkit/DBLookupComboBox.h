#pragma once
// A lookup list over a query: shows one column of its rows, is keyed by
// another, and keeps the query's current row on the chosen one.

#include "platform/data/Value.h"

#include <QComboBox>
#include <functional>

namespace nubra::data {
class Query;
}

namespace nubra::toolkit {

class DBLookupComboBox : public QComboBox {
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    void setListSource(data::Query* query, const QString& keyField, const QString& listField);
    // Re-reads the rows of the (open or closed) query; keeps the key value
    // selected when a row still has it.
    void reload();
    // Selects the row whose key equals value (nothing when none does).
    void setKeyValue(const data::Value& value);
    // The chosen row's key; null when nothing is chosen.
    data::Value keyValue() const;

    // Runs when the drop-down list closes, and when the control loses the
    // focus to another control of its window.
    std::function<void()> onCloseUp;
    std::function<void()> onExit;

    void hidePopup() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void syncQuery(int index);

    data::Query* query_ = nullptr;
    QString keyField_;
    QString listField_;
    std::vector<data::Value> keys_;
    data::Value key_;
};

} // namespace nubra::toolkit
