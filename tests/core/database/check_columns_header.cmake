# The column header's generator (core/schema/columns.cmake) on scripts of the loaders' form:
# what it names, what it passes over, and the names it refuses.
#   cmake -DGENERATOR=<columns.cmake> -DWORK=<folder> [-DCXX=<C++ compiler>] -P check_columns_header.cmake

function(generate name sql result header)
  file(WRITE "${WORK}/${name}.sql" "${sql}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DOUT=${WORK}/${name}.h -DSCRIPTS=${WORK}/${name}.sql
                          -P ${GENERATOR}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  set(${result} "${rc}" PARENT_SCOPE)
  set(text "")
  if(EXISTS "${WORK}/${name}.h")
    file(READ "${WORK}/${name}.h" text)
  endif()
  set(${header} "${text}\n${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Comments, a quoted name, table constraints and a column name of digits and underscores.
generate(plain [=[
-- CREATE TABLE NOT_A_TABLE (
/* A block comment
CREATE TABLE IN_COMMENT (
    NOPE INTEGER,
); */
CREATE TABLE BONS_LIG (
    LIG_ID          INTEGER NOT NULL, -- the key
    "ARCHIVE"       SMALLINT DEFAULT 0 NOT NULL,
    PRIX0_RMS       NUMERIC(12,2), /* inline */
    CONSTRAINT PK_BONS_LIG PRIMARY KEY (LIG_ID)
);

CREATE TABLE TVA (
    TVA             SMALLINT
);
]=] rc header)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the generator failed on a sound script:\n${header}")
endif()
foreach(expected
    "namespace BonsLig {"
    "inline constexpr char LigId[] = \"LIG_ID\";"
    "inline constexpr char Archive[] = \"ARCHIVE\";"
    "inline constexpr char Prix0Rms[] = \"PRIX0_RMS\";"
    "namespace Tva {"
    "inline constexpr char Tva[] = \"TVA\";"
    "    BonsLig::Prix0Rms,\n    Tva::Tva,\n};")
  string(FIND "${header}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the header lacks `${expected}`:\n${header}")
  endif()
endforeach()
foreach(unexpected NotATable InComment Nope PkBonsLig Constraint)
  if(header MATCHES "[^A-Za-z]${unexpected}[^A-Za-z]")
    message(FATAL_ERROR "the header names `${unexpected}`:\n${header}")
  endif()
endforeach()
string(REGEX MATCHALL "inline constexpr char " constants "${header}")
list(LENGTH constants count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "4 columns expected, ${count} named:\n${header}")
endif()

# A Column is made of a constant of the header only: a string literal, spelt right or wrong,
# does not compile, so a reader taking a Column cannot read a misspelt column as empty.
if(CXX)
  function(compiles name body result)
    file(WRITE "${WORK}/${name}.cpp" "#include \"plain.h\"\nusing gc::tbl::Column;\n${body}\n")
    execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${WORK} ${WORK}/${name}.cpp
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(rc EQUAL 0)
      set(${result} TRUE PARENT_SCOPE)
    else()
      set(${result} FALSE PARENT_SCOPE)
    endif()
    set(compilerSaid "${out}" PARENT_SCOPE)
  endfunction()
  compiles(constant "constexpr Column c = gc::tbl::BonsLig::Prix0Rms;\nstatic_assert(c.name()[0] == 'P');" ok)
  if(NOT ok)
    message(FATAL_ERROR "a Column of a constant of the header does not compile:\n${compilerSaid}")
  endif()
  foreach(literal "PRIX0_RMS" "PRIX0_RMSS")
    compiles(literal "constexpr Column c = \"${literal}\";" ok)
    if(ok)
      message(FATAL_ERROR "a Column of the literal \"${literal}\" compiles")
    endif()
  endforeach()
endif()

# Two names giving one C++ name stop the generation, with both names said.
function(refused name sql said)
  generate(${name} "${sql}" rc header)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${name}: two names giving one C++ name were accepted:\n${header}")
  endif()
  string(FIND "${header}" "${said}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the failure does not say ${said}:\n${header}")
  endif()
endfunction()
refused(columns [=[
CREATE TABLE T (
    MONT_P1         INTEGER,
    MONT_P_1        INTEGER
);
]=] "T.MONT_P_1")
refused(tables [=[
CREATE TABLE BONS_LIG (
    A               INTEGER
);
CREATE TABLE BONS__LIG (
    A               INTEGER
);
]=] "BONS__LIG")
