/*
 * Stands in as the message presenter while it lives: it answers each shown message from a queue of
 * scripted answers and records every request. The constructor installs respond() and the
 * destructor puts the earlier presenter back, then reports the gathered failures at the line that
 * created the responder. All state sits behind one mutex, so worker threads may show messages
 * while the test reads what was recorded.
 */
#include "support/message_responder.h"

#include <QtTest>

#include "platform/message_layout.h"

MessageResponder::MessageResponder(Mode mode, std::source_location where)
    : mode_(mode), where_(where) {
    previous_ = SetMessagePresenter([this](const MessageRequest& r) { return respond(r); });
}

MessageResponder::~MessageResponder() {
    // The presenter is restored first, so no message reaches this object once teardown begins.
    // takeFailures also turns unused scripted answers into failures.
    SetMessagePresenter(std::move(previous_));
    for (const QString& failure : takeFailures())
        QTest::qFail(qPrintable(QStringLiteral("MessageResponder: ") + failure), where_.file_name(),
                     int(where_.line()));
}

MessageResponder& MessageResponder::answer(int id, const QString& textFragment) {
    QMutexLocker lock(&mutex_);
    script_.append({id, textFragment});
    return *this;
}

void MessageResponder::setDefaultAnswer(int id) {
    QMutexLocker lock(&mutex_);
    defaultAnswer_ = id;
}

int MessageResponder::respond(const MessageRequest& request) {
    QMutexLocker lock(&mutex_);
    requests_.append(request);
    // A default answer of 0 means the box's own default button. For example, the default button
    // for the box's flags.
    const int fallback =
        defaultAnswer_ ? defaultAnswer_ : LayoutForFlags(request.flags).defaultButton;
    if (!script_.isEmpty()) {
        const Scripted next = script_.first();
        const bool matches = next.fragment.isEmpty() || request.text.contains(next.fragment);
        // A message that does not match takes the head answer only in Strict mode, where it is
        // also a failure. In AnswerDefault mode the script waits for a matching message and this
        // one gets the fallback.
        if (matches || mode_ == Strict) {
            script_.removeFirst();
            if (!matches)
                failures_ << QStringLiteral("expected a message containing \"%1\", got \"%2\"")
                                 .arg(next.fragment, request.text);
            return next.id;
        }
        return fallback;
    }
    // With the script empty, Strict mode records the message as unexpected but still answers it
    // with the fallback.
    if (mode_ == Strict)
        failures_ << QStringLiteral("unexpected message \"%1\" (caption \"%2\")")
                         .arg(request.text, request.caption);
    return fallback;
}

QList<MessageRequest> MessageResponder::requests() const {
    QMutexLocker lock(&mutex_);
    return requests_;
}

int MessageResponder::count() const {
    QMutexLocker lock(&mutex_);
    return int(requests_.size());
}

MessageRequest MessageResponder::last() const {
    QMutexLocker lock(&mutex_);
    return requests_.isEmpty() ? MessageRequest{} : requests_.last();
}

QStringList MessageResponder::texts() const {
    QMutexLocker lock(&mutex_);
    QStringList out;
    for (const MessageRequest& r : requests_) out << r.text;
    return out;
}

int MessageResponder::pendingAnswers() const {
    QMutexLocker lock(&mutex_);
    return int(script_.size());
}

QStringList MessageResponder::takeFailures() {
    QMutexLocker lock(&mutex_);
    for (const Scripted& unused : script_) {
        QString what = QStringLiteral("scripted answer %1").arg(unused.id);
        if (!unused.fragment.isEmpty()) what += QStringLiteral(" for \"%1\"").arg(unused.fragment);
        failures_ << what + QStringLiteral(" was never used");
    }
    script_.clear();
    // The exchange empties failures_, so the destructor never reports what was already taken.
    return std::exchange(failures_, {});
}
