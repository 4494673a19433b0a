#pragma once
// Properties that read like the originals: `Field->AsFloat = 1.5`,
// `double v = Field->AsFloat`, `Field->AsFloat()`, `DS->DataSet = Q`.
// Assigning runs the owner's setter, so binding and notifications happen
// where the code assigns, as they did on the original platform.
#include <type_traits>

namespace db {

template <class Host, class T, auto Get, auto Set>
class Prop {
public:
    explicit Prop(Host* host) : h_(host) {}
    Prop(const Prop&) = delete;

    operator T() const { return (h_->*Get)(); }
    T operator()() const { return (h_->*Get)(); }
    Prop& operator=(const T& v) {
        (h_->*Set)(v);
        return *this;
    }
    // f1->Value = f2->Value copies the value, not the property.
    Prop& operator=(const Prop& o) {
        (h_->*Set)(T(o));
        return *this;
    }
    template <class U = T, std::enable_if_t<std::is_pointer_v<U>, int> = 0>
    U operator->() const { return (h_->*Get)(); }

private:
    Host* h_;
};

}  // namespace db
