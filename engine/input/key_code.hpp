#pragma once
// Keyboard keys by name. The touch-controls layer's virtual keys (R, Q, Z, X, C, V,
// LeftShift) are the same keys: a key reads as held when the keyboard holds it or
// an on-screen control emits it.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/type_registry.hpp"

// clang-format off
#define ENG_KEYS(KEY)                                                                      \
    KEY(None)                                                                              \
    KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L)    \
    KEY(M) KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X)    \
    KEY(Y) KEY(Z)                                                                          \
    KEY(Alpha0) KEY(Alpha1) KEY(Alpha2) KEY(Alpha3) KEY(Alpha4)                            \
    KEY(Alpha5) KEY(Alpha6) KEY(Alpha7) KEY(Alpha8) KEY(Alpha9)                            \
    KEY(Space) KEY(Return) KEY(Escape) KEY(Backspace) KEY(Tab) KEY(Delete)                 \
    KEY(LeftShift) KEY(RightShift) KEY(LeftControl) KEY(RightControl) KEY(LeftAlt)         \
    KEY(RightAlt) KEY(UpArrow) KEY(DownArrow) KEY(LeftArrow) KEY(RightArrow) KEY(Home)     \
    KEY(End) KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) KEY(F9)       \
    KEY(F10) KEY(F11) KEY(F12)
// clang-format on

namespace eng {

enum class Key {
#define ENG_KEY_ENUM(n) n,
    ENG_KEYS(ENG_KEY_ENUM)
#undef ENG_KEY_ENUM
        Count
};

// "R", "LeftShift", "Left Shift", "left_shift", "Up" (arrows), "Enter", "Esc", "1":
// letter case, blanks and underscores do not matter.
std::optional<Key> keyFromName(std::string_view name);
std::string keyName(Key k);

}  // namespace eng

#define ENG_KEY_NAME(n) #n,
ENG_ENUM(eng::Key, ENG_KEYS(ENG_KEY_NAME))
#undef ENG_KEY_NAME
