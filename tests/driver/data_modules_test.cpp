// The data modules the compile run writes for the file scope's variables.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/compiler_driver.h"

namespace vorn {
namespace {

// An address of -1 means the variable has no fixed place, so its module reserves bytes in a
// CBLOCK; a real address such as 0xF81 turns the module into an equ.
Centity global(const std::string& name, const Ctype& t, int32_t storage = storageNone,
               int32_t address = -1) {
  Centity e = Centity::make(name, entityGlobal, address, t);
  e->storage = storage;
  return e;
}

TEST(DataModules, OneModulePerVariableInFileScopeOrder) {
  CompilerDriver d;
  // The file scope must be open before its vector is filled, and the order of the push_back calls
  // below is the order the modules are expected in.
  d.symbolTable.enterScope();
  Ctype charType = Ctype::make(kindChar);
  Ctype longType = Ctype::make(kindLong);
  Centity counter = global("counter", charType);
  Centity limit = global("limit", longType);
  // The initializer moves limit from UDATA to IDATA, and 0x1234 in two bytes is written low byte
  // first, as 0x34 0x12.
  limit->initializer = Initializer::makeNumber(0x1234, 2);
  std::vector<Centity>& scope = d.symbolTable.fileScope();
  // The function, the extern and the typedef reserve no storage, so main, shared and byte_t must
  // leave nothing in the output.
  scope.push_back(global("main", Ctype::derive(kindFunction, Ctype::make(kindVoid))));
  scope.push_back(counter);
  scope.push_back(global("shared", charType, storageExtern));
  scope.push_back(global("byte_t", charType, storageTypedef));
  scope.push_back(limit);
  scope.push_back(global("port", charType, storageNone, 0xF81));

  std::ostringstream out;
  d.codeGen = std::make_unique<CodeGen>(out, d.symbolTable);
  d.writeGlobalVariables();
  EXPECT_EQ(out.str(),
            ";\n;<+C18_counter|UDATA>\n\tCBLOCK\n\tC18_counter:1\n\tENDC\n;<->\n"
            ";\n;<+C18_limit|IDATA>\n\tCBLOCK\n\tC18_limit:2\n\tENDC\n;<= 0x34 0x12 >\n;<->\n"
            ";\n;<+C18_port>\nC18_port equ 0xf81\n;<->\n");
}

TEST(DataModules, FileScopeIsEmptyBeforeItOpens) {
  SymbolTable table;
  EXPECT_TRUE(table.fileScope().empty());
  // Level -1 means no scope is open; the two calls below raise it to 0 and then 1.
  EXPECT_EQ(table.currentLevel(), -1);
  table.enterScope();  // the file scope
  table.enterScope();  // a function's parameters and body count from 0
  EXPECT_EQ(table.currentOffset(), 0);
  EXPECT_EQ(table.currentLevel(), 1);
  EXPECT_TRUE(table.leaveScope());
  EXPECT_TRUE(table.leaveScope());
  // Both scopes are closed by now, so a third leave has nothing to close and returns false.
  EXPECT_FALSE(table.leaveScope());
}

}  // namespace
}  // namespace vorn
