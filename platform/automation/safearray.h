// SAFEARRAY: an array of automation values with any number of dimensions,
// each with its own lower bound. Elements are stored first dimension fastest.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "variant.h"

namespace tw::automation {

struct SafeArrayBound {
  std::uint32_t elements = 0;
  std::int32_t lbound = 0;
};

class SafeArray {
 public:
  // Elements start Empty converted to `elementType` (0, empty text, ...).
  SafeArray(VARTYPE elementType, std::vector<SafeArrayBound> bounds);
  // A one-dimensional array of VARIANTs with lower bound 0.
  static SafeArray List(std::vector<Variant> items);

  VARTYPE elementType() const { return elementType_; }
  std::uint32_t dims() const { return static_cast<std::uint32_t>(bounds_.size()); }
  // Bounds of dimension `dim` (1-based); a dimension it lacks raises error 9.
  std::int32_t lbound(std::uint32_t dim) const;
  std::int32_t ubound(std::uint32_t dim) const;
  std::size_t size() const { return data_.size(); }

  // An element by as many indices as there are dimensions; other counts and
  // indices outside the bounds raise error 9.
  const Variant &at(std::span<const std::int32_t> index) const;
  const Variant &at(std::initializer_list<std::int32_t> index) const {
    return at(std::span<const std::int32_t>(index.begin(), index.size()));
  }
  // Stores v converted to the element type.
  void put(std::span<const std::int32_t> index, const Variant &v);
  void put(std::initializer_list<std::int32_t> index, const Variant &v) {
    put(std::span<const std::int32_t>(index.begin(), index.size()), v);
  }
  // Elements in storage order.
  const std::vector<Variant> &elements() const { return data_; }

 private:
  friend class Variant;  // takes nested arrays out before freeing
  std::size_t offset(std::span<const std::int32_t> index) const;
  VARTYPE elementType_;
  std::vector<SafeArrayBound> bounds_;
  std::vector<Variant> data_;
};

}  // namespace tw::automation
