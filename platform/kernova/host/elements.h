// A matrix's elements as the library holds them. Made without being filled:
// zeros come from calloc, which takes a large block straight from the
// kernel, already zero, and elements about to be read in are not zeroed
// first.
#pragma once

#include "host/wall.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace kernova {

class Elements
{
public:
    Elements() = default;
    Elements(const Elements &o) { *this = o; }
    Elements &operator=(const Elements &o)
    {
        if (this != &o) {
            make(o.n_, false);
            if (n_ > 0)
                std::memcpy(p_.get(), o.p_.get(), n_ * sizeof(double));
        }
        return *this;
    }
    Elements(Elements &&) noexcept = default;
    Elements &operator=(Elements &&) noexcept = default;

    // n zeros.
    void zeros(std::size_t n) { make(n, true); }
    // Room for n elements that the caller writes every one of.
    void unfilled(std::size_t n) { make(n, false); }
    void clear()
    {
        p_.reset();
        n_ = 0;
    }

    double *data() { return p_.get(); }
    const double *data() const { return p_.get(); }
    std::size_t size() const { return n_; }
    std::size_t bytes() const { return n_ * sizeof(double); }
    double &operator[](std::size_t k) { return p_[k]; }
    double operator[](std::size_t k) const { return p_[k]; }

private:
    struct Free
    {
        void operator()(double *p) const { std::free(p); }
    };
    void make(std::size_t n, bool zero)
    {
        clear();
        if (n == 0)
            return;
        if (n > SIZE_MAX / sizeof(double))
            throw std::bad_alloc();
        void *p = zero ? std::calloc(n, sizeof(double)) : std::malloc(n * sizeof(double));
        if (!p)
            throw std::bad_alloc();
        p_.reset(static_cast<double *>(p));
        n_ = n;
    }

    std::unique_ptr<double[], Free> p_;
    std::size_t n_ = 0;
};

} // namespace kernova
