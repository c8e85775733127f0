#pragma once

#include "framework/MessageBoxSeam.h"

#include <QStringList>

// Records the texts of the message boxes shown while it lives, instead of showing them.
class RecordedMessages {
public:
    RecordedMessages()
        : m_previous(setMessageBoxShower([this](QWidget*, const QString& text) { texts << text; }))
    {
    }
    ~RecordedMessages() { setMessageBoxShower(std::move(m_previous)); }
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    QStringList texts;

private:
    MessageBoxShower m_previous;
};

// Records the questions asked while it lives, instead of asking them, and answers each with
// `answer` (Yes unless the test says otherwise).
class RecordedQuestions {
public:
    RecordedQuestions()
        : m_previous(setQuestionAsker([this](QWidget*, const QString& question) {
            texts << question;
            return answer;
        }))
    {
    }
    ~RecordedQuestions() { setQuestionAsker(std::move(m_previous)); }
    RecordedQuestions(const RecordedQuestions&) = delete;
    RecordedQuestions& operator=(const RecordedQuestions&) = delete;

    QStringList texts;
    bool answer = true;

private:
    QuestionAsker m_previous;
};
