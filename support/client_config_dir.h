// The client configuration directory: chosen once at start-up from four
// candidates (~/.<base>, ./.<base>, /tmp/<base>, ./<base>), created with mode
// 0700, proven writeable, stored as an absolute path and entered with chdir.
#pragma once

// Chooses and creates the directory for base_name; 1 on success.
int tesk_client_set_up_config_directory(const char *base_name);
// Creates path (with its parents, mode 0700) and proves a file can be made in it.
int tesk_client_check_config_directory(const char *path);
// The chosen absolute path, or null before set-up.
const char *tesk_client_get_config_directory();
// The working directory at the first call (empty if it cannot be read).
const char *tesk_client_get_start_directory();
// Changes the working directory to the configuration directory; 1 on success.
int tesk_client_cd_to_config_directory();
