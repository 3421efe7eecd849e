#pragma once
// The folders and programs a test or benchmark program was built with.
// Their values live in one small generated source of each program
// (tavrel_build_paths in cmake/build_paths.cmake), so no other object
// carries this clone's absolute paths and a clone in another folder reuses
// the compiler cache's objects. Each names a text with static storage.
extern "C" const char tavrel_test_data_dir[];
extern "C" const char tavrel_test_out_dir[];
extern "C" const char tavrel_source_dir[];
extern "C" const char tavrel_sim_profiles[];
extern "C" const char tavrel_stereo_sim[];
extern "C" const char tavrel_program[];
extern "C" const char tavrel_sim[];
extern "C" const char tavrel_medium_dir[];
extern "C" const char tavrel_setup_script[];
extern "C" const char lock_helper[];

#define TAVREL_TEST_DATA_DIR tavrel_test_data_dir
#define TAVREL_TEST_OUT_DIR tavrel_test_out_dir
#define TAVREL_SOURCE_DIR tavrel_source_dir
#define TAVREL_SIM_PROFILES tavrel_sim_profiles
#define TAVREL_STEREO_SIM tavrel_stereo_sim
#define TAVREL_PROGRAM tavrel_program
#define TAVREL_SIM tavrel_sim
#define TAVREL_MEDIUM_DIR tavrel_medium_dir
#define TAVREL_SETUP_SCRIPT tavrel_setup_script
#define LOCK_HELPER lock_helper
