/*
 * Binds the record's head-up references to text names, so the engine's type description can reach
 * them by name. Nothing here shows or hides an object; the record holds references and has no
 * behaviour of its own.
 */
#include "game/level/UIContainer.hpp"

// The compiler checks the member pointer but not the quoted name, so an entry must be kept in step
// by hand when a member is added or renamed.
void UIContainer::describe(eng::TypeBuilder<UIContainer>& t) {
    t.field("timerPanel", &UIContainer::timerPanel)
        .field("killCountPanel", &UIContainer::killCountPanel)
        .field("wavesPanel", &UIContainer::wavesPanel)
        .field("survivalRecordPanel", &UIContainer::survivalRecordPanel)
        .field("survivalWaveCompletePanel", &UIContainer::survivalWaveCompletePanel)
        .field("huntingTargetCompletePanel", &UIContainer::huntingTargetCompletePanel)
        .field("huntingTargetMissedPanel", &UIContainer::huntingTargetMissedPanel)
        .field("huntingWrongKillReason", &UIContainer::huntingWrongKillReason)
        .field("huntingDeathReason", &UIContainer::huntingDeathReason)
        .field("yourSurvivalTimeText", &UIContainer::yourSurvivalTimeText)
        .field("survivalRecordText", &UIContainer::survivalRecordText)
        .field("huntingRecordText", &UIContainer::huntingRecordText)
        .field("alarmUI", &UIContainer::alarmUI)
        .field("gotScorePopUp", &UIContainer::gotScorePopUp)
        .field("skipBtn", &UIContainer::skipBtn)
        .field("swipePanel", &UIContainer::swipePanel)
        .field("sliderPanel", &UIContainer::sliderPanel)
        .field("shootPanel", &UIContainer::shootPanel);
}
