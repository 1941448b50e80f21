#pragma once
// The settings screen, reachable from the main menu and from the pause dialog.
// Every value lives in the stored settings (PlayerOptions) and is in force at
// once: the aim reads its sensitivities, inversion, breath and layout every
// frame; volumes, quality, full screen, the frame-rate cap, the battery saver
// and the frame-time display are pushed to the platform here.
//
// The component sits on an object that stays active; `panel` is the screen
// itself, shown by Open and hidden by Close. While shown it keeps its value
// texts and sliders true to what is stored.
#include <string>
#include <vector>

#include "engine/core/component.hpp"

namespace eng::ui {
class Slider;
class Text;
}  // namespace eng::ui

class SettingsScreen : public eng::Component {
    ENG_COMPONENT(SettingsScreen)

    // The rows that step through a few values; `Next` takes one of these.
    enum Choice {
        InvertLook,
        Handed,
        BreathMode,
        BreathLimit,
        Quality,
        FullScreen,
        FrameRate,
        BatterySaver,
        KillCam,
        FrameTime,
        ChoiceCount
    };

    eng::Ref<eng::GameObject> panel;
    eng::Ref<eng::ui::Slider> lookSlider, zoomSlider, musicSlider, effectsSlider;
    eng::Ref<eng::ui::Text> lookValue, zoomValue, musicValue, effectsValue;
    // The value shown on each choice row, in the order of Choice.
    std::vector<eng::Ref<eng::ui::Text>> choiceTexts;

    struct Op {
        static constexpr eng::OpName Open{"Open"};
        static constexpr eng::OpName Close{"Close"};
    };

    void start() override;
    void update() override;

    void Open();
    void Close();
    // The next value of a choice row (after the last: the first).
    void Next(int choice);
    // A slider moved: its value is stored and applied.
    void SlidersChanged();

    // The screen open in this scene, if any, is closed; false when none was open
    // (a back key then goes on to what is beneath).
    static bool CloseOpen();

    // Pushes the stored choices that the platform holds (volumes, quality, full
    // screen, frame-rate cap, battery saver, frame-time display). Choices never
    // made leave the platform as the command line set it.
    static void ApplyStored();

    // What a choice row shows for the stored value.
    static std::string ChoiceText(int choice);

  private:
    void refresh();
    bool open() const;
    bool synced_ = false;  // the sliders show the stored values since the screen opened
};
