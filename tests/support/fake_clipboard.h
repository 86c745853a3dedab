#pragma once
// A clipboard stand-in: copy() is another program's copy, and reads are answered at once or
// only when the test says, so a test sees exactly when and how often the clipboard is read.
#include <QString>

#include "platform/clipboard/clipboard_source.h"

namespace testsupport {

class FakeClipboard final : public clipboard::ClipboardSource {
public:
    enum class Answer { AtOnce, WhenTold };
    explicit FakeClipboard(Answer answer = Answer::AtOnce) : m_answer(answer) {}

    void copy(const QString& text) {
        m_content = text;
        clipboardChanged();
    }
    // Answers the read under way with the clipboard's content now.
    void answer() { finishReading(m_content); }
    int reads() const { return m_reads; }

private:
    void startReading() override {
        ++m_reads;
        if (m_answer == Answer::AtOnce) finishReading(m_content);
    }

    Answer m_answer;
    QString m_content;
    int m_reads = 0;
};

}  // namespace testsupport
