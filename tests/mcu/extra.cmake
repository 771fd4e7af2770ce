# The integration tests start the simulator and the box program.
add_dependencies(test_mcu mcu-sim kx20)
