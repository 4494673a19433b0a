#pragma once
// Filter texts of datasets: "QTD >= 1", "SITUACAO = 'A' AND VALOR > 0",
// OR, NOT, IS [NOT] NULL, parentheses, + - * /, field names bare, in
// [brackets] or "quotes". A text constant ending in * matches by prefix.
// Comparisons with Null are false.
#include "platform/rtl/Variant.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db {

class FilterExpression {
public:
    // Raises EDatabaseError naming the problem for a malformed text.
    explicit FilterExpression(const QString& text);
    ~FilterExpression();
    FilterExpression(const FilterExpression&) = delete;
    FilterExpression& operator=(const FilterExpression&) = delete;

    QStringList FieldNames() const;   // every field the text names
    // value(i) gives the value of FieldNames()[i] for the row being tested.
    bool Evaluate(const std::function<Variant(int)>& value) const;

    struct Node;
private:
    std::unique_ptr<Node> root_;
    QStringList names_;
};

}  // namespace db
