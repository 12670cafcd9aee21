#include "ui/qt_speech.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>

#include "ui_fixture.h"

namespace quillor::testing {
namespace {

// With no speech engine to be found, the first text makes the program say so once on standard
// error; the next ones are dropped without a word, and nothing else happens.
TEST(QtSpeech, WithoutAnEngineSaysSoOnceAndStaysSilent) {
    ensureApplication();
    const QStringList paths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});  // no engine plugin can be found
    std::fflush(stderr);
    const int saved = dup(2);
    std::FILE* caught = std::tmpfile();
    ASSERT_NE(caught, nullptr);
    dup2(fileno(caught), 2);
    {
        QtSpeech speech;
        speech.speak("ツモ サンマン");
        speech.speak("ジブン サンマン");
        EXPECT_FALSE(speech.working());
    }
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    QCoreApplication::setLibraryPaths(paths);
    std::rewind(caught);
    std::string said;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, caught))
        said.append(buffer, n);
    std::fclose(caught);
    EXPECT_EQ(said, "quillor: speaking aloud is not possible: no speech engine is installed\n");
}

}  // namespace
}  // namespace quillor::testing
