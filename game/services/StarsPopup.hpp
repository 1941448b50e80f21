#pragma once
// The rating popup: the player picks one of five stars. A rating at or above
// `minimumNumberForRate` offers the store page, a lower one the feedback mail.
// Whatever really reaches the store or the mail application stores
// "rateusdone" = 1, which ends the outcome screen's offers (so does "Never").
//
// Stars are the children of `starsHolder`, named with their number 0..4 after
// the first underscore ("Star_3"); each one's child 0 is its filled picture.
// The popup lives in assets/templates/services/RatingPopup.json.
#include <string>

#include "engine/core/component.hpp"

namespace eng {
class Animator;
}
namespace eng::ui {
class Button;
class InputField;
}  // namespace eng::ui

class StarsPopup : public eng::Component {
    ENG_COMPONENT(StarsPopup)
    struct Op {
        static constexpr eng::OpName CloseEvent{"CloseEvent"};
    };

    eng::Ref<eng::GameObject> starsHolder;
    eng::Ref<eng::ui::Button> send;
    int minimumNumberForRate = 0;  // 0-based star number that counts as a store rating
    int starNUmber = -1;           // the star picked last; -1 before any pick
    bool openUrl = false;          // the last pick reached minimumNumberForRate
    eng::Ref<eng::GameObject> Rateus;         // the store section
    eng::Ref<eng::GameObject> feedback;       // the feedback section
    eng::Ref<eng::GameObject> feedbackpanel;  // the text panel
    eng::Ref<eng::ui::InputField> ratetext;   // what the player wrote
    std::string RateUsLink;                   // empty: the store link of the settings
    eng::Ref<eng::GameObject> rateusparent;   // the popup's root, hidden on closing

    void StarClicked(eng::GameObject& star);
    void SendButtonClick();
    void FeedBack();
    void SendEmail();
    void NotNowButton();
    void NeverButton();
    void ClosePopup();
    void CloseEvent();

    // The text escaped for a link: the engine's escaping, with "%20" for spaces.
    static std::string MyEscapeURL(std::string_view text);

    void start() override;

  private:
    eng::Routine Closing(eng::Ref<eng::Animator> anim);
};
