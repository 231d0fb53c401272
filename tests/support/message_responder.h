// Answers ShowMessage in tests and records every message.
//
//   MessageResponder messages;              // every message must be scripted
//   messages.answer(IDYES, "确定要清空");     // next message: must contain the fragment
//   messages.answer(IDOK);                  // then any message
//   RunTheFlow();
//   QCOMPARE(messages.count(), 2);
//   QVERIFY(messages.last().text.contains(...));
//
//   MessageResponder recorder(MessageResponder::AnswerDefault);
//   // unscripted messages are answered with the box's default button (what
//   // Enter would press), or with setDefaultAnswer(id); scripted answers are
//   // still taken in order by the messages that match them.
//
// The current test fails (reported when the responder is destroyed, at the
// line that created it) when, in Strict mode, a message arrives with no
// scripted answer left or does not contain the fragment of the next answer,
// and in both modes when scripted answers remain unused. Create it as a local
// of the test function so the failure lands in that test. Thread-safe:
// worker threads may show messages.
#pragma once

#include <QList>
#include <QMutex>
#include <QStringList>
#include <source_location>

#include "platform/messages.h"

class MessageResponder {
public:
    enum Mode { Strict, AnswerDefault };

    explicit MessageResponder(Mode mode = Strict,
                              std::source_location where = std::source_location::current());
    ~MessageResponder();
    MessageResponder(const MessageResponder&) = delete;
    MessageResponder& operator=(const MessageResponder&) = delete;

    // Queues an answer for the next message (that contains textFragment, if given).
    MessageResponder& answer(int id, const QString& textFragment = {});
    // The answer for unscripted messages in AnswerDefault mode (0 = the box's default button).
    void setDefaultAnswer(int id);

    QList<MessageRequest> requests() const;
    int count() const;
    MessageRequest last() const;  // the most recent message (empty when none)
    QStringList texts() const;
    int pendingAnswers() const;

    // The failures found so far, counting scripted answers not used yet (which
    // are dropped); taking them stops them being reported.
    QStringList takeFailures();

private:
    struct Scripted {
        int id;
        QString fragment;
    };
    int respond(const MessageRequest& request);

    Mode mode_;
    std::source_location where_;
    mutable QMutex mutex_;
    QList<Scripted> script_;
    QList<MessageRequest> requests_;
    QStringList failures_;
    int defaultAnswer_ = 0;
    MessagePresenter previous_;
};
