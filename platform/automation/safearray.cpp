/*
 * Maps indices of several dimensions onto one flat vector of Variants. The constructor sizes and
 * fills the vector from the bounds; at and put both go through offset, which checks the indices
 * before any element is touched.
 */
#include "safearray.h"

#include "convert.h"
#include "errors.h"

namespace tw::automation {

SafeArray::SafeArray(VARTYPE elementType, std::vector<SafeArrayBound> bounds)
    : elementType_(elementType), bounds_(std::move(bounds)) {
  // Without bounds the product would be 1, so that case starts at 0. Bounds of 3 and 4 elements
  // give 12.
  std::size_t n = bounds_.empty() ? 0 : 1;
  for (const auto &b : bounds_) n *= b.elements;
  Variant init;
  if (elementType_ == VT_ERROR) init = Variant::Error(S_OK);
  else if (elementType_ == VT_DECIMAL) init = Variant::Dec(Decimal{});
  else if (elementType_ != VT_VARIANT) init = ChangeType(Variant(), elementType_);
  data_.assign(n, init);
}

SafeArray SafeArray::List(std::vector<Variant> items) {
  SafeArray a(VT_VARIANT, {SafeArrayBound{static_cast<std::uint32_t>(items.size()), 0}});
  a.data_ = std::move(items);
  return a;
}

std::int32_t SafeArray::lbound(std::uint32_t dim) const {
  if (dim < 1 || dim > bounds_.size()) Raise(kErrSubscript);
  return bounds_[dim - 1].lbound;
}

std::int32_t SafeArray::ubound(std::uint32_t dim) const {
  if (dim < 1 || dim > bounds_.size()) Raise(kErrSubscript);
  const auto &b = bounds_[dim - 1];
  // An empty dimension ends one below its start: lower bound 0 with no elements gives -1.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(b.lbound) + b.elements - 1);
}

std::size_t SafeArray::offset(std::span<const std::int32_t> index) const {
  if (index.size() != bounds_.size() || bounds_.empty()) Raise(kErrSubscript);
  std::size_t off = 0, stride = 1;
  for (std::size_t d = 0; d < bounds_.size(); ++d) {
    std::int64_t rel = static_cast<std::int64_t>(index[d]) - bounds_[d].lbound;
    if (rel < 0 || rel >= bounds_[d].elements) Raise(kErrSubscript);
    // With 3 and 4 elements from lower bound 0, index (2, 1) gives 2 * 1 + 1 * 3 = 5.
    off += static_cast<std::size_t>(rel) * stride;
    stride *= bounds_[d].elements;
  }
  return off;
}

const Variant &SafeArray::at(std::span<const std::int32_t> index) const { return data_[offset(index)]; }

void SafeArray::put(std::span<const std::int32_t> index, const Variant &v) {
  // Found first, so a bad index raises error 9 before a conversion is tried.
  std::size_t off = offset(index);
  data_[off] = elementType_ == VT_VARIANT ? v : ChangeType(v, elementType_);
}

}  // namespace tw::automation
