#pragma once
// Analytics: named events. The local service appends one JSON line per event
// ({"event": "CampaignMode", "time": 12.5}) to analytics.jsonl in the data directory;
// a phone build puts its SDK behind the same interface.
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void logEvent(std::string_view name) = 0;

    // The service in use; the local one unless another was installed.
    static Analytics& get();
    static void install(std::unique_ptr<Analytics> service);
};

class LocalAnalytics : public Analytics {
  public:
    explicit LocalAnalytics(std::string file = {});
    void logEvent(std::string_view name) override;

  private:
    std::string file_;
};

}  // namespace eng
