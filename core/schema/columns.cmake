# Writes the column header: for every CREATE TABLE of the creation scripts, a namespace named
# after the table holding one constant per column, so that C++ naming a column that no script
# creates does not compile. Run at build time (core/CMakeLists.txt):
#   cmake -DOUT=<header> -DSCRIPTS=<a.sql|b.sql|...> -P columns.cmake
#
# Names: a table or column name split at its underscores, each part capitalised, the rest in
# lower case (BONS_LIG -> BonsLig, PRIX0_RMS -> Prix0Rms; a quoted "ARCHIVE" -> Archive). Every
# name so starts with a capital, so none is a C++ keyword. Two tables, or two columns of one
# table, whose names give the same C++ name stop the generation.

cmake_minimum_required(VERSION 3.21)

function(gc_camel name out)
  string(TOLOWER "${name}" lower)
  string(REPLACE "_" ";" parts "${lower}")
  set(result "")
  foreach(part IN LISTS parts)
    if(part STREQUAL "")
      continue()
    endif()
    string(SUBSTRING "${part}" 0 1 head)
    string(SUBSTRING "${part}" 1 -1 tail)
    string(TOUPPER "${head}" head)
    string(APPEND result "${head}${tail}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" SCRIPTS "${SCRIPTS}")
set(body "")
set(every "")
set(seenTables "")
foreach(script IN LISTS SCRIPTS)
  file(READ "${script}" text)
  # One list element per line: semicolons and brackets would cut or join the elements.
  string(REPLACE ";" "" text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  get_filename_component(scriptName "${script}" NAME)
  get_filename_component(scriptDir "${script}" DIRECTORY)
  get_filename_component(scriptDir "${scriptDir}" NAME)
  set(table "")
  set(inComment FALSE)
  foreach(line IN LISTS lines)
    if(inComment)
      string(FIND "${line}" "*/" close)
      if(close EQUAL -1)
        continue()
      endif()
      math(EXPR close "${close} + 2")
      string(SUBSTRING "${line}" ${close} -1 line)
      set(inComment FALSE)
    endif()
    string(REGEX REPLACE "/\\*.*\\*/" "" line "${line}")
    string(REGEX REPLACE "--.*$" "" line "${line}")
    string(FIND "${line}" "/*" open)
    if(NOT open EQUAL -1)
      string(SUBSTRING "${line}" 0 ${open} line)
      set(inComment TRUE)
    endif()
    if(table STREQUAL "")
      if(line MATCHES "^[ \t]*CREATE[ \t]+TABLE[ \t]+\"?([A-Za-z0-9_$]+)\"?")
        set(table "${CMAKE_MATCH_1}")
        gc_camel("${table}" tableName)
        if(tableName IN_LIST seenTables)
          message(FATAL_ERROR "${script}: table ${table} gives the C++ name ${tableName} twice")
        endif()
        list(APPEND seenTables "${tableName}")
        set(seenColumns "")
        string(APPEND body "\n// ${scriptDir}/${scriptName}\nnamespace ${tableName} {\n")
      endif()
    elseif(line MATCHES "^[ \t]*\\)")
      string(APPEND body "} // namespace ${tableName}\n")
      set(table "")
    elseif(line MATCHES "^[ \t]*CONSTRAINT[ \t]")
    elseif(line MATCHES "^[ \t]*\"?([A-Za-z][A-Za-z0-9_$]*)\"?[ \t]")
      set(column "${CMAKE_MATCH_1}")
      gc_camel("${column}" columnName)
      if(columnName IN_LIST seenColumns)
        message(FATAL_ERROR "${script}: column ${table}.${column} gives the C++ name ${columnName} twice")
      endif()
      list(APPEND seenColumns "${columnName}")
      string(APPEND body "inline constexpr char ${columnName}[] = \"${column}\";\n")
      string(APPEND every "    ${tableName}::${columnName},\n")
    endif()
  endforeach()
endforeach()

set(header "// Generated at build time by core/schema/columns.cmake from the CREATE TABLE statements of
// the creation scripts under core/schema: do not edit. One namespace per table, one constant
// per column (tbl::BonsLig::Quantite is \"QUANTITE\"); see HACKING, \"Tables and columns\".
#pragma once

namespace gc::tbl {
${body}
// Every constant above, for Column.
inline constexpr const char *const kEveryColumn[] = {
${every}};

// Reached only when a Column is made from anything but a constant above.
void columnNotNamedByItsConstant();

// A stored column as the readers that take no other see it: made at compile time from one of the
// constants above only. A string literal (\"ST\", or \"STT\" for it) or any other array does
// not build: the address is not one of kEveryColumn's.
class Column {
public:
    template <decltype(sizeof 0) N>
    consteval Column(const char (&name)[N]) : name_(name)
    {
        for (const char *constant : kEveryColumn)
            if (constant == name) // a literal here: name the column by its tbl:: constant
                return;
        columnNotNamedByItsConstant();
    }
    constexpr const char *name() const { return name_; }
    constexpr operator const char *() const { return name_; }

private:
    const char *name_;
};

} // namespace gc::tbl
")
file(WRITE "${OUT}.new" "${header}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
