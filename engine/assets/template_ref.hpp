#pragma once
// A reference to a template file (a master object tree under assets/templates/),
// authored as "templates/Bullet". Templates are loaded once per process and live
// until it ends; code may change their fields (upgrades), and every copy made
// afterwards carries the change.
#include <string>

namespace eng {

class GameObject;

class TemplateRef {
  public:
    TemplateRef() = default;
    // Loads (or finds) the template; throws LoadError when it cannot.
    explicit TemplateRef(const std::string& path) { setPath(path); }

    void setPath(const std::string& path);
    const std::string& path() const { return path_; }
    GameObject* get() const { return root_; }
    explicit operator bool() const { return root_ != nullptr; }
    GameObject& operator*() const { return *root_; }
    GameObject* operator->() const { return root_; }

  private:
    std::string path_;
    GameObject* root_ = nullptr;
};

// The process-wide store of loaded templates.
class TemplateCache {
  public:
    // The template's root, loading it on first use; throws LoadError on failure.
    static GameObject& load(const std::string& path);
    static void clear();  // tests only: forgets every template
};

}  // namespace eng
