# Checks the objects of the step's wide code paths (RecordStepperAvx*.cpp):
# - they define no symbol that other units may share (weak or unique: an
#   inline function or template instance compiled for AVX could stand in for
#   the one the rest of the program calls, which would stop the program on a
#   processor without AVX), and no global one but their StepRecordGroups*;
# - they contain no fused multiply-add, which rounds once where the scalar
#   step rounds twice.
# Run by ctest: cmake -DNM=... -DOBJDUMP=... -DOBJECTS=a.o;b.o;... -P WideStepUnits.cmake
set(checked 0)
foreach(object IN LISTS OBJECTS)
  if(NOT object MATCHES "RecordStepperAvx")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  execute_process(COMMAND ${NM} --defined-only ${object} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REPLACE "\n" ";" lines "${symbols}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-f]* ([A-Za-z]) (.*)$")
      set(type ${CMAKE_MATCH_1})
      set(name ${CMAKE_MATCH_2})
      # DW.ref.* is the unwinder's pointer to the personality routine: data.
      if(name MATCHES "^DW\\.ref\\.")
        continue()
      endif()
      if(type MATCHES "[WwVvu]" OR (type MATCHES "[A-Z]" AND NOT name MATCHES "StepRecordGroupsAvx"))
        message(FATAL_ERROR "${object} defines ${type} ${name}, which other units could share")
      endif()
    endif()
  endforeach()
  execute_process(COMMAND ${OBJDUMP} -d ${object} OUTPUT_VARIABLE code RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} failed on ${object}")
  endif()
  if(code MATCHES "vf(n)?m(add|sub)")
    message(FATAL_ERROR "${object} contains a fused multiply-add")
  endif()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no RecordStepperAvx object among ${OBJECTS}")
endif()
message(STATUS "${checked} wide step objects checked")
