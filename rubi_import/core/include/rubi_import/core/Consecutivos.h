#pragma once
// A list of whole numbers kept as runs of consecutive values: the entry ids a
// sequence gives a file (one run, unless another import draws in between) or
// the lines that open its entries take a few bytes, however many there are.

#include <QtGlobal>
#include <vector>

namespace nubra::rubi {

class Consecutivos {
public:
    void push_back(qint64 v);
    qint64 size() const { return total_; }
    bool empty() const { return total_ == 0; }
    // The i-th value added (0 <= i < size()).
    qint64 operator[](qint64 i) const;
    qint64 menor() const { return menor_; } // of a non-empty list
    qint64 maior() const { return maior_; }
    void clear();

private:
    struct Faixa {
        qint64 primeiro; // its first value
        qint64 inicio;   // the index of that value in the list
        qint64 quantos;
    };
    std::vector<Faixa> faixas_;
    qint64 total_ = 0;
    qint64 menor_ = 0;
    qint64 maior_ = 0;
};

} // namespace nubra::rubi
