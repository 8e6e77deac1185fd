#pragma once
// Installs scripted dialogs for one test: an unexpected message fails the test,
// and every expected one must have been shown by the end.
#include "platform/ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace testing_frame {

class ScriptedDialogsScope {
public:
    ScriptedDialogsScope() {
        auto d = std::make_unique<ui::ScriptedDialogs>();
        d->onUnexpected = [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); };
        dialogs_ = d.get();
        previous_ = ui::setDialogs(std::move(d));
    }
    ~ScriptedDialogsScope() {
        EXPECT_TRUE(dialogs_->allAnswered()) << "an expected message was not shown";
        ui::setDialogs(std::move(previous_));
    }
    ui::ScriptedDialogs* operator->() const { return dialogs_; }
    ui::ScriptedDialogs& operator*() const { return *dialogs_; }

private:
    ui::ScriptedDialogs* dialogs_;
    std::unique_ptr<ui::Dialogs> previous_;
};

}  // namespace testing_frame
