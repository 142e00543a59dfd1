// A parser reading the given text at file level, or inside a function f whose scope is
// open and whose code goes to a list of its own, declaring into a table of its own;
// more declarations and expressions can then be read over that table. String literals
// are named "#_0", "#_1", ... in the order they are made.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>

#include "driver/compiler_driver.h"

namespace vorn::testing {

struct Declaring {
  CompilerDriver owner;
  std::istringstream input;
  Scanner scanner;
  SymbolTable table;
  Parser parser;

  explicit Declaring(const std::string& text = "", bool inFunction = false) : input(text) {
    driver().literalCounter = 0;
    scanner.attach(input, owner);
    table.enterScope();
    parser.attach(scanner, table);
    if (inFunction) {
      parser.functionContext.function =
          Centity::make("f", entityGlobal, -1, Ctype::derive(kindFunction, Ctype::make(kindVoid)));
      table.enterScope();
      driver().codeList = std::make_unique<CodeList>(table);
    }
  }
  ~Declaring() {
    if (parser.functionContext.function) driver().codeList.reset();  // it refers to our table
  }
  Declaring(const Declaring&) = delete;
  Declaring& operator=(const Declaring&) = delete;

  // Every declaration of the text; the messages written meanwhile.
  std::string declareAll(int kind = declFile) {
    ::testing::internal::CaptureStderr();
    for (;;) {
      scanner.skipBlanks();
      if (scanner.peek() == SourceReader::EndOfInput) break;
      if (!parser.parseDeclaration(kind)) scanner.skipPast('\n');
    }
    return ::testing::internal::GetCapturedStderr();
  }
  Centity find(const std::string& name) const { return table.lookup(name, 0); }

  // Every declaration of a further text, each of which must parse without a message.
  void declareMore(const std::string& text, int kind = declFile) {
    Scanner& s = read(text);
    ::testing::internal::CaptureStderr();
    for (;;) {
      s.skipBlanks();
      if (s.peek() == SourceReader::EndOfInput) break;
      if (!parser.parseDeclaration(kind)) {
        ADD_FAILURE() << "a declaration of: " << text;
        s.skipPast('\n');
      }
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the declarations of: " << text;
  }
  // The parsed tree of an expression over the declarations (null when it does not parse).
  ExprPtr expression(const std::string& text) {
    read(text);
    return parser.parseExpression();
  }

 private:
  // A scanner of its own for the text, attached to the parser; both live as long as this.
  Scanner& read(const std::string& text) {
    streams.emplace_back(text);
    scanners.emplace_back();
    scanners.back().attach(streams.back(), owner);
    parser.attach(scanners.back(), table);
    return scanners.back();
  }
  std::deque<std::istringstream> streams;
  std::deque<Scanner> scanners;
};

}  // namespace vorn::testing
