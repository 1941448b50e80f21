#pragma once
// A parameter of an Animator named once and looked up again only when the
// Animator's controller changes: for code that sets the same parameter every frame.
#include <string>
#include <utility>

namespace eng {

class Animator;
class AnimatorController;

class AnimatorParameterId {
  public:
    explicit AnimatorParameterId(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

  private:
    friend class Animator;
    std::string name_;
    const AnimatorController* controller_ = nullptr;
    int index_ = -1;
};

}  // namespace eng
