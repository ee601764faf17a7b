// Makes the template database that every database test copies.
#include "tests/support/testsupport.h"

#include "platform/db/errors.h"

#include <cstdio>

// Either handler prints the message to stderr and returns 1, so a calling step sees the failure;
// the template's path is printed only on success.
int main()
{
    try {
        gc::test::createTemplateDatabase(gc::test::templatePath());
    } catch (const gc::db::Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("template: %s\n", qPrintable(gc::test::templatePath()));
    return 0;
}
