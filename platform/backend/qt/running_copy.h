// One run per settings file. The first run for a file holds an abstract Unix socket named after the
// file's real path (and the user); a second run finds the name taken, knocks, and ends, and the
// first comes forward when it hears the knock on its event loop. Abstract names belong to the
// kernel alone: nothing is left on disk, and a run that ends, however it ends, frees its name.
#pragma once

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace vcl::qt {

// The socket name for a settings file's real path and a user: "zarvowin/<uid>/<hash of the path>".
std::string RunningCopyName(const std::filesystem::path& settingsFile, unsigned uid);

class RunningCopy : public QObject {
public:
    enum class Claim {
        Ours,       // no other run holds the file; a later one will knock here
        AnotherRun, // a run of this user holds it and has been asked to come forward
    };

    // `comeForward` runs on the event loop at each knock of a later run.
    explicit RunningCopy(std::function<void()> comeForward);
    ~RunningCopy() override;
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    // Claims the name; a name held by another user's process (which our own name never is, unless
    // squatted) is no run of ours: this run goes on as Ours, without being answerable.
    Claim ClaimName(const std::string& name);

private:
    void answer();

    std::function<void()> comeForward_;
    int listening_ = -1;
    std::unique_ptr<QSocketNotifier> knocks_;
};

} // namespace vcl::qt
