// A responder (app/Questions.h) for tests that watch the error boxes: each
// box's caption and text go to `seen`; any other question goes on to
// `others`, and without one it fails the test unanswered.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "app/Questions.h"

namespace orvalis::testsupport {

inline app::Responder ErrorBoxes(std::function<void(const QString& caption, const QString& text)> seen,
                                 app::Responder others = nullptr) {
    return [seen = std::move(seen), others = std::move(others)](const app::Question& q) -> app::Answer {
        if (q.kind == app::QuestionKind::Error) {
            seen(q.caption, q.text);
            return {};
        }
        if (others) return others(q);
        ADD_FAILURE() << "a question no one answers: " << q.caption.toStdString() << ": " << q.text.toStdString();
        return {};
    };
}

}  // namespace orvalis::testsupport
