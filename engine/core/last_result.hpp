#pragma once
// The last answer of a costly function of a few numbers (an angle conversion), asked
// again only when the numbers' bits change: for the same question put every frame,
// mostly with the same answer, and the same answer bit for bit as asking anew.
//
//   eng::LastResult<Vec3, Quat> turn_;
//   Quat q = turn_(Speed, [](Vec3 e) { return Quat::euler(e); });
//
// `In` is compared as raw bytes: a struct of floats without padding.
#include <cstring>
#include <type_traits>

namespace eng {

template <class In, class Out>
class LastResult {
    static_assert(std::is_trivially_copyable_v<In>, "compared bit for bit");

  public:
    template <class F>
    const Out& operator()(const In& in, F&& f) {
        if (!known_ || std::memcmp(&in_, &in, sizeof(In)) != 0) {
            out_ = f(in);
            in_ = in;
            known_ = true;
        }
        return out_;
    }

  private:
    In in_{};
    Out out_{};
    bool known_ = false;
};

}  // namespace eng
