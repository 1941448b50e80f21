/*
 * Turns a star press into a rating and leads it to the store page or to a feedback mail.
 * StarClicked stores openUrl, which decides what SendButtonClick does, and the star number, which
 * SendEmail writes in the subject. The buttons that end the popup go through ClosePopup, which
 * reaches CloseEvent at once or by way of the Closing routine. The outcome is kept in two places,
 * the rate prompt and the rateusdone setting.
 */
#include "game/services/StarsPopup.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/links.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/settings.hpp"
#include "engine/services/rate_prompt.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/input_field.hpp"
#include "game/data/Global.hpp"
#include "game/data/SettingsKeys.hpp"

ENG_REGISTER(StarsPopup)

void StarsPopup::describe(eng::TypeBuilder<StarsPopup>& t) {
    t.field("starsHolder", &StarsPopup::starsHolder)
        .field("send", &StarsPopup::send)
        .field("minimumNumberForRate", &StarsPopup::minimumNumberForRate)
        .field("starNUmber", &StarsPopup::starNUmber)
        .field("openUrl", &StarsPopup::openUrl)
        .field("Rateus", &StarsPopup::Rateus)
        .field("feedback", &StarsPopup::feedback)
        .field("feedbackpanel", &StarsPopup::feedbackpanel)
        .field("ratetext", &StarsPopup::ratetext)
        .field("RateUsLink", &StarsPopup::RateUsLink)
        .field("rateusparent", &StarsPopup::rateusparent)
        .op("StarClicked", &StarsPopup::StarClicked)
        .op("SendButtonClick", &StarsPopup::SendButtonClick)
        .op("FeedBack", &StarsPopup::FeedBack)
        .op("SendEmail", &StarsPopup::SendEmail)
        .op("NotNowButton", &StarsPopup::NotNowButton)
        .op("NeverButton", &StarsPopup::NeverButton)
        .op("ClosePopup", &StarsPopup::ClosePopup)
        .op(Op::CloseEvent, &StarsPopup::CloseEvent);
}

namespace {

void setActive(const eng::Ref<eng::GameObject>& o, bool on) {
    if (eng::GameObject* g = o.get()) g->setActive(on);
}

// The star's filled picture (child 0).
eng::GameObject* filled(eng::Transform* star) {
    return star && star->childCount() > 0 ? &star->child(0)->gameObject() : nullptr;
}

}  // namespace

// Mail programs can take a plus in a link literally, so the pluses left by the engine's escaping
// become %20: "a b" gives a%20b.
std::string StarsPopup::MyEscapeURL(std::string_view text) {
    std::string escaped = eng::links::escape(text), out;
    for (char c : escaped) out += c == '+' ? std::string("%20") : std::string(1, c);
    return out;
}

void StarsPopup::start() {
    eng::RatePrompt::get();  // the prompt counts this launch
    // Send stays off until StarClicked accepts a star.
    if (eng::ui::Button* b = send.get()) b->SetInteractable(false);
    if (eng::GameObject* h = starsHolder.get())
        for (int i = 0; i < h->transform().childCount(); ++i)
            if (eng::GameObject* f = filled(h->transform().child(i))) f->setActive(false);
}

void StarsPopup::StarClicked(eng::GameObject& star) {
    eng::GameObject* holder = starsHolder.get();
    int count = holder ? holder->transform().childCount() : 0;
    // The number after the first underscore; a star named otherwise is ignored.
    size_t at = star.name.find('_');
    // Both "Star_3" and "Star_3_big" give 3.
    std::string digits = at == std::string::npos ? "" : star.name.substr(at + 1);
    digits = digits.substr(0, digits.find('_'));
    int n = -1;
    // At most two characters, and digits alone, so stoi cannot throw or overflow. "Star_12" parses
    // but is refused below when there are five stars; without a holder the count is 0 and each
    // number is refused.
    if (!digits.empty() && digits.size() <= 2 &&
        digits.find_first_not_of("0123456789") == std::string::npos)
        n = std::stoi(digits);
    if (n < 0 || n >= count) {
        eng::logContent(*this, "the star \"" + star.name + "\" has no number from 0 to " +
                                   std::to_string(count - 1) + " after an underscore; ignored");
        return;
    }
    starNUmber = n;
    openUrl = n >= minimumNumberForRate;
    setActive(Rateus, openUrl);
    setActive(feedback, !openUrl);
    // A low pick leaves the text panel as it is, so changing between low stars does not close it
    // while the player writes.
    if (openUrl) setActive(feedbackpanel, false);
    // Picking 3 fills children 0 to 3 and empties child 4, so the children must stand in the order
    // of their numbers.
    for (int i = 0; i < count; ++i)
        if (eng::GameObject* f = filled(holder->transform().child(i))) f->setActive(n >= i);
    if (eng::ui::Button* b = send.get()) b->SetInteractable(true);
}

void StarsPopup::SendButtonClick() {
    if (starNUmber < 0) return;
    if (!openUrl) {
        // Nothing is sent by a low rating: the player is offered the mail instead.
        setActive(feedbackpanel, true);
        return;
    }
    std::string link = RateUsLink.empty() ? Global::MarkeetLink() : RateUsLink;
    ClosePopup();
    eng::RatePrompt::get().neverShow();
    if (eng::links::open(link))
        eng::Settings::setInt(SettingsKeys::rateusdone, 1);
    else
        eng::logWarning("StarsPopup: the store page did not open; the rating offer stays");
}

void StarsPopup::FeedBack() {
    if (eng::GameObject* p = feedbackpanel.get()) p->setActive(!p->activeSelf());
}

void StarsPopup::SendEmail() {
    // starNUmber counts from 0, so star 3 is written as rating 4. Subject and body are escaped so
    // that spaces, ampersands or line breaks in the player's text do not cut the link short.
    std::string subject = MyEscapeURL("Brakenfall Rating " + std::to_string(starNUmber + 1));
    std::string body = MyEscapeURL(ratetext ? ratetext->text : std::string());
    std::string link =
        "mailto:" + Global::FeedbackAddress() + "?subject=" + subject + "&body=" + body;
    if (!eng::links::open(link)) {
        // The player's text stays in the panel for another try.
        eng::logWarning("StarsPopup: the feedback mail did not open");
        return;
    }
    eng::Settings::setInt(SettingsKeys::rateusdone, 1);
    setActive(feedback, false);
    setActive(feedbackpanel, false);
    ClosePopup();
}

void StarsPopup::NotNowButton() { ClosePopup(); }

void StarsPopup::NeverButton() {
    ClosePopup();
    eng::RatePrompt::get().neverShow();
    // Never means the outcome screen's offer too.
    eng::Settings::setInt(SettingsKeys::rateusdone, 1);
}

void StarsPopup::ClosePopup() {
    // With a closing animation the popup goes when it has run; without, at once.
    eng::Animator* anim = getComponent<eng::Animator>();
    // An animator that is disabled or has no current state cannot be relied on to play the close,
    // so the popup is then hidden directly.
    if (anim && anim->isActiveAndEnabled() && !anim->currentStateInfo().name.empty()) {
        anim->setTrigger("Close");
        startRoutine(Closing(anim));
        return;
    }
    CloseEvent();
}

eng::Routine StarsPopup::Closing(eng::Ref<eng::Animator> anim) {
    // The trigger moves the animator on in its next update: the closing state's
    // length is known from then.
    co_await eng::NextFrame{};
    if (eng::Animator* a = anim.get()) {
        eng::AnimatorStateInfo next = a->nextStateInfo();
        // An empty next state is taken to mean that the transition is over and the closing state
        // is already the current one. The wait runs in game time.
        float length = next.name.empty() ? a->currentStateInfo().length : next.length;
        co_await eng::WaitForSeconds{length};
    }
    // Reached also when the animator went away during the first frame, so the popup does not stay
    // open for want of it.
    CloseEvent();
}

// Ends both ways of closing: the root is hidden first, then the prompt is told the popup has gone.
void StarsPopup::CloseEvent() {
    setActive(rateusparent, false);
    eng::RatePrompt::get().popupClosed();
}
