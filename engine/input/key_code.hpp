#pragma once
// Keyboard keys by name. The touch-controls layer's virtual keys (R, Q, Z, X, C, V,
// LeftShift) are the same keys: a key reads as held when the keyboard holds it or
// an on-screen control emits it.
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/type_registry.hpp"

#define ENG_KEYS(X)                                                                             \
    X(None) X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P)   \
    X(Q) X(R) X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                                          \
    X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8)  \
    X(Alpha9) X(Space) X(Return) X(Escape) X(Backspace) X(Tab) X(Delete)                       \
    X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt)           \
    X(UpArrow) X(DownArrow) X(LeftArrow) X(RightArrow) X(Home) X(End)                          \
    X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)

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
