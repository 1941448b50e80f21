#pragma once
// A failed ENG_ASSERT aborts in every test program, whatever the build (see
// asserts_abort.cpp). A test of the release behaviour, which logs and goes on,
// holds a ReleaseAsserts while it runs.
#include "engine/core/assert.hpp"

class ReleaseAsserts {
  public:
    ReleaseAsserts() : was_(eng::assertsAbort()) { eng::setAssertsAbort(false); }
    ~ReleaseAsserts() { eng::setAssertsAbort(was_); }
    ReleaseAsserts(const ReleaseAsserts&) = delete;
    ReleaseAsserts& operator=(const ReleaseAsserts&) = delete;

  private:
    bool was_;
};
