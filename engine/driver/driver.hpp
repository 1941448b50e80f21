#pragma once
// The automation driver: runs a script of steps, one per line, against the game.
// Grammar (tokens are separated by blanks; "double quotes" group text, \" inside):
//
//   # a comment
//   load SCENE                      switch scene now and run one frame
//   frames N                        run N frames
//   wait SECONDS                    run frames until SECONDS of game time passed
//                                   (real time while the time scale is 0)
//   timescale S                     set the time scale
//   get PATH:Type.field             print a field as JSON
//   set PATH:Type.field VALUE       write a field (VALUE is JSON; a bare word is text)
//   call PATH:Type OP [ARG]         call a registered operation (an object or
//                                   component argument is its path)
//   setactive PATH true|false       activate or deactivate an object
//   setting get|set|delete KEY [N]  stored settings
//   objects                         list every object of the scene with its state
//   position PATH                   print an object's world position and turn
//   print TEXT                      echo
//   expect PATH:Type.field OP VALUE OP: == != < <= > >= (numbers compare within 1e-4)
//   expect active|inactive PATH
//   expect exists|missing PATH
//   expect setting KEY N|absent
//   expect log "TEXT"              some line of the engine log contains TEXT
//   expect position PATH X Y Z [TOL] the object's world position, within TOL (0.01)
//   expect count PATH N             N objects, active or not, have a path that
//                                   matches PATH, where "*" stands for any one name
//   expect scene NAME
//
// Other modules add steps (for example `click PATH`, `expect text PATH "..."`).
// The driver stops at the first failing step and reports its line and reason.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Driver {
  public:
    using Args = std::vector<std::string>;
    // Returns an empty string on success, else the reason it failed.
    using Step = std::function<std::string(const Args& args, Driver& d)>;

    // Adds a step `name`, or an expectation `expect name ...` when `expectation` is set.
    static void addStep(const std::string& name, Step step, bool expectation = false);

    Driver(float frameTime, std::ostream& out);
    // 0 when every step passed, 1 otherwise.
    int run(std::istream& script, const std::string& scriptName);
    // One line; empty string on success.
    std::string runLine(std::string_view line);

    void frames(int n);
    float frameTime() const { return frameTime_; }
    // Called after every frame the script runs (a window shows it there).
    void setAfterFrame(std::function<void()> f) { afterFrame_ = std::move(f); }
    std::ostream& out() { return out_; }

    static std::vector<std::string> tokenize(std::string_view line, std::string* error);
    // Numbers in step arguments; false when the whole token is not one.
    static bool toInt(const std::string& s, int& out);
    static bool toFloat(const std::string& s, float& out);

  private:
    float frameTime_;
    std::ostream& out_;
    std::function<void()> afterFrame_;
};

}  // namespace eng
