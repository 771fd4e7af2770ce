# The clean-up stress cases play the idle clip from the shared media fixtures
# and load a generated catalogue made by kx20-fixture.
kx20_use_media_fixtures(test_e2e)
add_dependencies(test_e2e kx20-fixture kx20)
