// The C entry points of the IM SDK (libdvz.so, libdvz_audio.so,
// libdvz_tools_http.so) and the shapes of their callbacks.
//
// Strings are UTF-8; records travel as compact JSON texts; the extension
// argument "ext" is an empty JSON text unless stated. 200 means success.
// Every callback receives, as its last argument, the user data given with it.
// A one-shot callback (given to a single call) is called exactly once.
// Callbacks run on the SDK's own thread, one at a time, in order.
// Entries that return a text return a buffer owned by the SDK and valid until
// the calling thread's next call of an entry that returns a text.
//
// The dvz_test_* entries exist only in the local stand-in of the SDK (tests
// and development runs); they drive its simulated service.
//
// Callers never link these libraries: they look entries up by name at run
// time (platform/sdk/wrapper), so this header only gives the shapes.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#if defined(DVZ_BUILDING_SDK)
#define DVZ_EXPORT __attribute__((visibility("default")))
#else
#define DVZ_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---- callback shapes shared by several families ----
typedef void (*dvz_json_cb_func)(const char *json, const void *user_data);
typedef void (*dvz_code_cb_func)(int code, const void *user_data);
typedef void (*dvz_void_cb_func)(const void *user_data);
// A code and a JSON text or plain text (a path, a recognised text).
typedef void (*dvz_code_str_cb_func)(int code, const char *text, const void *user_data);
typedef void (*dvz_progress_cb_func)(int64_t done, int64_t total, const void *user_data);

// ---- client ----
// config_json: {"global_config":{...},"app_key":..,"private_server_setting":{...}}
DVZ_EXPORT bool dvz_client_init(
    const char *app_key, const char *app_data_dir, const char *app_install_dir, const char *config_json);
DVZ_EXPORT void dvz_client_cleanup(const char *ext);
// cb: {"code","step","other_clients":[{"client_type","client_os","mac_address","login_time"}]},
// steps 1 (linking), 2 (linked), 3 (logged in); a failure ends the steps with its code.
DVZ_EXPORT void dvz_client_login(const char *app_key, const char *account, const char *password,
    const char *ext, dvz_json_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_client_relogin(const char *ext);
// type: 1 failed relogin, 2 kicked out, 3 exit, 4 before restart; cb(code).
DVZ_EXPORT void dvz_client_logout(int type, const char *ext, dvz_code_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_client_reg_auto_relogin_cb(const char *ext, dvz_json_cb_func cb, const void *user_data);
// cb: {"client_type","reason"}
DVZ_EXPORT void dvz_client_reg_kickout_cb(const char *ext, dvz_json_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_client_reg_disconnect_cb(const char *ext, dvz_void_cb_func cb, const void *user_data);
// cb: {"notify_type","clients":[...]}
DVZ_EXPORT void dvz_client_reg_multispot_login_notify_cb(
    const char *ext, dvz_json_cb_func cb, const void *user_data);
// cb: {"code","clients":[...]}
DVZ_EXPORT void dvz_client_reg_kickout_other_client_cb(
    const char *ext, dvz_json_cb_func cb, const void *user_data);

// ---- talk ----
// The result arrives through the ack callback: {"session_id","msg_id","code","msg_time"}.
DVZ_EXPORT void dvz_talk_send_msg(
    const char *msg_json, const char *ext, dvz_progress_cb_func progress, const void *user_data);
DVZ_EXPORT void dvz_talk_stop_send_msg(const char *client_msg_id, int msg_type, const char *ext);
// cb(code, [RecallMsgNotify])
DVZ_EXPORT void dvz_talk_recall_msg(const char *msg_json, const char *notify, const char *ext,
    dvz_code_str_cb_func cb, const void *user_data);
DVZ_EXPORT const char *dvz_talk_create_retweet_msg(const char *src_msg_json, const char *client_msg_id,
    int to_type, const char *to_accid, const char *settings_json, int64_t timetag);
DVZ_EXPORT void dvz_talk_reg_ack_cb(const char *ext, dvz_json_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_talk_reg_receive_cb(const char *ext, dvz_json_cb_func cb, const void *user_data);
// cb: JSON array of messages
DVZ_EXPORT void dvz_talk_reg_receive_msgs_cb(const char *ext, dvz_json_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_talk_reg_recall_msg_cb(const char *ext, dvz_code_str_cb_func cb, const void *user_data);

// ---- msglog ----
// result_json: {"count","content":[messages, newest first]}
typedef void (*dvz_msglog_query_cb_func)(
    int code, const char *session_id, int to_type, const char *result_json, const void *user_data);
typedef void (*dvz_msglog_res_cb_func)(int code, const char *msg_id, const void *user_data);
// anchor_time 0: the newest messages; else messages older than it.
DVZ_EXPORT void dvz_msglog_query_msg_async(const char *session_id, int to_type, int limit,
    int64_t anchor_time, const char *ext, dvz_msglog_query_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_msglog_send_receipt_async(
    const char *msg_json, const char *ext, dvz_code_str_cb_func cb, const void *user_data);
DVZ_EXPORT bool dvz_msglog_query_receipt_sent(const char *msg_json, const char *ext);
DVZ_EXPORT bool dvz_msglog_query_be_readed(const char *msg_json, const char *ext);
DVZ_EXPORT void dvz_msglog_insert_msglog_async(const char *session_id, const char *msg_json,
    bool need_update_session, const char *ext, dvz_msglog_res_cb_func cb, const void *user_data);
// Stores a message in the log only: no session change, nothing delivered.
DVZ_EXPORT void dvz_msglog_write_msglog_only_async(const char *session_id, const char *msg_json,
    const char *ext, dvz_msglog_res_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_msglog_delete_async(const char *session_id, int to_type, const char *client_msg_id,
    const char *ext, dvz_msglog_res_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_msglog_set_sub_status_async(const char *client_msg_id, int sub_status, const char *ext,
    dvz_msglog_res_cb_func cb, const void *user_data);
// cb: {"code","content":[{"status","session_id","msg_time"}]}
DVZ_EXPORT void dvz_msglog_reg_status_changed_cb(const char *ext, dvz_json_cb_func cb, const void *user_data);

// ---- team ----
typedef void (*dvz_team_query_all_cb_func)(int count, const char *list_json, const void *user_data);
typedef void (*dvz_team_info_cb_func)(const char *tid, const char *info_json, const void *user_data);
typedef void (*dvz_team_members_cb_func)(
    const char *tid, int count, const char *list_json, const void *user_data);
// Team events: {"code","notification_id","tid","ids":[],"team_info":{},"member":{},"flag","attach"}
DVZ_EXPORT void dvz_team_reg_team_event_cb(const char *ext, dvz_json_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_team_query_all_my_teams_info_async(
    const char *ext, dvz_team_query_all_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_team_query_team_info_async(
    const char *tid, const char *ext, dvz_team_info_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_team_query_team_info_online_async(
    const char *tid, const char *ext, dvz_json_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_team_query_team_members_async(const char *tid, bool include_user_info, const char *ext,
    dvz_team_members_cb_func cb, const void *user_data);
// cb: the member ({} when unknown)
DVZ_EXPORT void dvz_team_query_team_member_async(
    const char *tid, const char *accid, const char *ext, dvz_json_cb_func cb, const void *user_data);
DVZ_EXPORT const char *dvz_team_query_team_member_block(const char *tid, const char *accid);
DVZ_EXPORT void dvz_team_update_team_info_async(
    const char *tid, const char *info_json, const char *ext, dvz_json_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_team_mute_member_async(const char *tid, const char *accid, bool set_mute, const char *ext,
    dvz_json_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_team_pass_join_apply_async(
    const char *tid, const char *applicant, const char *ext, dvz_json_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_team_reject_join_apply_async(const char *tid, const char *applicant, const char *reason,
    const char *ext, dvz_json_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_team_accept_invitation_async(
    const char *tid, const char *inviter, const char *ext, dvz_json_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_team_reject_invitation_async(const char *tid, const char *inviter, const char *reason,
    const char *ext, dvz_json_cb_func cb, const void *user_data);

// ---- friend / user ----
// Friend changes: {"type":1 add|2 delete|3 update|5 sync,"content":{...}}
DVZ_EXPORT void dvz_friend_reg_changed_cb(const char *ext, dvz_json_cb_func cb, const void *user_data);
// cb: the profile ({} when not a friend)
DVZ_EXPORT void dvz_friend_get_profile(
    const char *accid, const char *ext, dvz_json_cb_func cb, const void *user_data);
// cb(code, [profiles])
DVZ_EXPORT void dvz_friend_get_list(const char *ext, dvz_code_str_cb_func cb, const void *user_data);
// cb: JSON array of name cards
DVZ_EXPORT void dvz_user_reg_user_name_card_changed_cb(
    const char *ext, dvz_json_cb_func cb, const void *user_data);
// {"type":1 black|2 mute|3 sync,"content":{...}}
DVZ_EXPORT void dvz_user_reg_special_relationship_changed_cb(
    const char *ext, dvz_json_cb_func cb, const void *user_data);
// accids_json: JSON array of accounts; unknown accounts are left out of the answer.
DVZ_EXPORT void dvz_user_get_user_name_card(
    const char *accids_json, const char *ext, dvz_json_cb_func cb, const void *user_data);
// At most 150 accounts per call (more: code 414 through an empty answer).
DVZ_EXPORT void dvz_user_get_user_name_card_online(
    const char *accids_json, const char *ext, dvz_json_cb_func cb, const void *user_data);
// cb(code, [{"accid","is_black","is_mute"}])
DVZ_EXPORT void dvz_user_get_mute_blacklist(const char *ext, dvz_code_str_cb_func cb, const void *user_data);

// ---- nos (files of messages) ----
typedef void (*dvz_nos_download_cb_func)(
    int code, const char *file_path, const char *call_id, const char *res_id, const void *user_data);
DVZ_EXPORT void dvz_nos_reg_download_cb(dvz_nos_download_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_nos_download_media(const char *msg_json, dvz_nos_download_cb_func cb,
    const void *user_data, dvz_progress_cb_func progress, const void *progress_user_data);
DVZ_EXPORT void dvz_nos_stop_download_media(const char *msg_json);
// cb(code, local path)
DVZ_EXPORT void dvz_nos_download(const char *url, dvz_code_str_cb_func cb, const void *user_data,
    dvz_progress_cb_func progress, const void *progress_user_data);

// ---- session (recent sessions) ----
// list_json: {"count","total_unread","sessions":[SessionData]}
typedef void (*dvz_session_query_cb_func)(int total_unread, const char *list_json, const void *user_data);
typedef void (*dvz_session_change_cb_func)(
    int code, const char *session_json, int total_unread, const void *user_data);
DVZ_EXPORT void dvz_session_query_all_recent_session_async(
    const char *ext, dvz_session_query_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_session_delete_recent_session_async(
    int to_type, const char *id, const char *ext, dvz_session_change_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_session_set_unread_count_zero_async(
    int to_type, const char *id, const char *ext, dvz_session_change_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_session_reg_change_cb(
    const char *ext, dvz_session_change_cb_func cb, const void *user_data);

// ---- sysmsg ----
typedef void (*dvz_sysmsg_res_cb_func)(int code, int64_t msg_id, int unread, const void *user_data);
DVZ_EXPORT void dvz_sysmsg_reg_sysmsg_cb(const char *ext, dvz_json_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_sysmsg_reg_custom_notification_ack_cb(
    const char *ext, dvz_json_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_sysmsg_send_custom_notification(const char *json, const char *ext);
// cb(code, {"count","unread_count","content":[SysMessage, newest first]})
DVZ_EXPORT void dvz_sysmsg_query_msg_async(
    int limit, int64_t last_time, const char *ext, dvz_code_str_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_sysmsg_set_status_async(
    int64_t msg_id, int status, const char *ext, dvz_sysmsg_res_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_sysmsg_delete_async(
    int64_t msg_id, const char *ext, dvz_sysmsg_res_cb_func cb, const void *user_data);

// ---- vchat (audio and video calls) ----
typedef void (*dvz_vchat_cb_func)(
    int type, int64_t channel_id, int code, const char *json, const void *user_data);
typedef void (*dvz_vchat_video_data_cb_func)(uint64_t time, const char *data, uint32_t size, uint32_t width,
    uint32_t height, const char *json, const void *user_data);
typedef void (*dvz_vchat_enum_device_cb_func)(bool ok, int type, const char *json, const void *user_data);
typedef void (*dvz_vchat_start_device_cb_func)(int type, bool ok, const void *user_data);
typedef void (*dvz_vchat_device_status_cb_func)(
    int type, uint32_t status, const char *path, const void *user_data);
typedef void (*dvz_vchat_mp4_cb_func)(
    bool ok, int code, const char *file, int64_t time, const void *user_data);
DVZ_EXPORT bool dvz_vchat_init(const char *ext);
DVZ_EXPORT void dvz_vchat_cleanup(const char *ext);
DVZ_EXPORT void dvz_vchat_set_cb_func(dvz_vchat_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_vchat_set_video_data_cb(
    bool capture, const char *json, dvz_vchat_video_data_cb_func cb, const void *user_data);
DVZ_EXPORT bool dvz_vchat_start(
    int mode, const char *apns_text, const char *custom_info, const char *json, const void *user_data);
DVZ_EXPORT bool dvz_vchat_callee_ack(
    int64_t channel_id, bool accept, const char *json, const void *user_data);
DVZ_EXPORT bool dvz_vchat_control(int64_t channel_id, int type);
DVZ_EXPORT void dvz_vchat_set_talking_mode(int mode, const char *ext);
DVZ_EXPORT void dvz_vchat_end(const char *json);
// Runs the callback before it returns.
DVZ_EXPORT void dvz_vchat_enum_device_devpath(
    int type, const char *ext, dvz_vchat_enum_device_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_vchat_start_device(int type, const char *device_path, unsigned fps, const char *json,
    dvz_vchat_start_device_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_vchat_end_device(int type, const char *ext);
DVZ_EXPORT void dvz_vchat_add_device_status_cb(
    int type, dvz_vchat_device_status_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_vchat_remove_device_status_cb(int type);
DVZ_EXPORT void dvz_vchat_set_audio_volumn(unsigned char volume, bool capture);
DVZ_EXPORT unsigned char dvz_vchat_get_audio_volumn(bool capture);
DVZ_EXPORT void dvz_vchat_set_audio_input_auto_volumn(bool on);
DVZ_EXPORT bool dvz_vchat_get_audio_input_auto_volumn(void);
DVZ_EXPORT void dvz_vchat_set_video_bitrate(int bitrate);
DVZ_EXPORT bool dvz_vchat_start_record(
    const char *mp4_path, const char *ext, dvz_vchat_mp4_cb_func cb, const void *user_data);
DVZ_EXPORT bool dvz_vchat_stop_record(const char *ext, dvz_vchat_mp4_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_vchat_set_rotate_remote_video(bool rotate);
DVZ_EXPORT bool dvz_vchat_rotate_remote_video_enabled(void);

// ---- rts (whiteboard) ----
typedef void (*dvz_rts_start_notify_cb_func)(const char *session_id, int channel_type, const char *uid,
    const char *custom_info, const void *user_data);
typedef void (*dvz_rts_ack_notify_cb_func)(
    const char *session_id, int channel_type, bool accept, const char *uid, const void *user_data);
typedef void (*dvz_rts_sync_ack_notify_cb_func)(
    const char *session_id, int channel_type, bool accept, const void *user_data);
typedef void (*dvz_rts_connect_notify_cb_func)(
    const char *session_id, int channel_type, int code, const char *json, const void *user_data);
typedef void (*dvz_rts_member_change_cb_func)(
    const char *session_id, int channel_type, const char *uid, int type, const void *user_data);
typedef void (*dvz_rts_hangup_notify_cb_func)(const char *session_id, const char *uid, const void *user_data);
typedef void (*dvz_rts_control_notify_cb_func)(
    const char *session_id, const char *info, const char *uid, const void *user_data);
typedef void (*dvz_rts_rec_data_cb_func)(const char *session_id, int channel_type, const char *uid,
    const char *data, int size, const void *user_data);
typedef void (*dvz_rts_start_cb_func)(
    int code, const char *session_id, int channel_type, const char *uid, const void *user_data);
typedef void (*dvz_rts_ack_res_cb_func)(
    int code, const char *session_id, int channel_type, bool accept, const void *user_data);
DVZ_EXPORT void dvz_rts_set_start_notify_cb_func(dvz_rts_start_notify_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_rts_set_ack_notify_cb_func(dvz_rts_ack_notify_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_rts_set_sync_ack_notify_cb_func(
    dvz_rts_sync_ack_notify_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_rts_set_connect_notify_cb_func(dvz_rts_connect_notify_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_rts_set_member_change_cb_func(dvz_rts_member_change_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_rts_set_hangup_notify_cb_func(dvz_rts_hangup_notify_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_rts_set_control_notify_cb_func(dvz_rts_control_notify_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_rts_set_rec_data_cb_func(dvz_rts_rec_data_cb_func cb, const void *user_data);
// type bits: 1 data, 4 audio. json: {"data_record","audio_record"}
DVZ_EXPORT void dvz_rts_start(int type, const char *uid, const char *apns_text, const char *custom_info,
    const char *json, dvz_rts_start_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_rts_ack(const char *session_id, int channel_type, bool accept, const char *json,
    dvz_rts_ack_res_cb_func cb, const void *user_data);
DVZ_EXPORT void dvz_rts_control(const char *session_id, const char *info, const char *ext);
DVZ_EXPORT void dvz_rts_hangup(const char *session_id, const char *ext);
DVZ_EXPORT void dvz_rts_send_data(
    const char *session_id, int channel_type, const char *data, int size, const char *uid);

// ---- data sync ----
typedef void (*dvz_data_sync_cb_func)(int sync_type, int status, const char *data, const void *user_data);
DVZ_EXPORT void dvz_data_sync_reg_complete_cb(dvz_data_sync_cb_func cb, const void *user_data);

// ---- tool ----
DVZ_EXPORT const char *dvz_tool_get_uuid(void);
DVZ_EXPORT const char *dvz_tool_get_md5(const char *text);
DVZ_EXPORT const char *dvz_tool_get_file_md5(const char *path);
// Both end in "/".
DVZ_EXPORT const char *dvz_tool_get_user_appdata_dir(const char *account);
DVZ_EXPORT const char *dvz_tool_get_local_appdata_dir(void);
// json: {"mime","samp","url","dur"}; cb(code, text)
DVZ_EXPORT void dvz_tool_get_audio_text_async(
    const char *json, const char *ext, dvz_code_str_cb_func cb, const void *user_data);

// ---- test control of the stand-in (libdvz.so) ----
// Forgets every account, message, registration, result and recorded call;
// ends the login. Registered callbacks stay only when keep_callbacks is set.
DVZ_EXPORT void dvz_test_reset(bool keep_callbacks);
// Adds to the simulated service, in the seed file's form:
// {"accounts":[..],"friends":[..],"teams":[..],"peers":[..],"files":[{"url","path"}]}
DVZ_EXPORT bool dvz_test_seed(const char *json);
// The next call of the entry (e.g. "dvz_client_login") answers with code.
DVZ_EXPORT void dvz_test_set_next_result(const char *entry, int code);
// Delays the answers of an entry ("peer" for the simulated peers' answers,
// "vchat_peer" for a called peer's pick-up, refusal or busy answer,
// "vchat_call_in" for the seeded peers' calls after a login; -1: they never call).
DVZ_EXPORT void dvz_test_set_delay(const char *entry, int delay_ms);
// Fixes the simulated clock (milliseconds since the epoch); 0 returns to real time.
DVZ_EXPORT void dvz_test_set_time(int64_t time_ms);
// Folder that stands for the local application-data folder ("" = the real one).
DVZ_EXPORT void dvz_test_set_data_root(const char *path);
// Waits until every answer queued so far (delayed ones included) has been
// delivered; false when timeout_ms passed first.
DVZ_EXPORT bool dvz_test_flush(int timeout_ms);
// Raises an event of the simulated service; false for an unknown event or bad JSON.
// Events: receive_msg, receive_msgs, receipt, recall, team_event, sysmsg, kickout,
// disconnect, relogin_result, multispot, kickout_other, friend_change, name_card_change,
// relationship_change, data_sync, vchat_event, vchat_device_status, vchat_devices
// ({"type","devices":[{"path","name"}]}: what the enumerations list, [] none), vchat_frame,
// rts_start, rts_ack, rts_sync_ack, rts_connect, rts_member, rts_hangup, rts_control,
// rts_data, download_failure, audio_text.
DVZ_EXPORT bool dvz_test_inject(const char *event, const char *json);
// Reads back state as JSON: "calls" (every recorded call), "calls:<entry>",
// "config", "login", "messages", "sessions", "sysmsgs", "teams", "vchat", "rts".
DVZ_EXPORT const char *dvz_test_query(const char *what);

// ---- audio (libdvz_audio.so) ----
typedef void (*dvz_audio_play_cb_func)(int code, const char *file_path, const char *sid, const char *cid);
typedef void (*dvz_audio_code_cb_func)(int code);
typedef void (*dvz_audio_stop_capture_cb_func)(int code, const char *sid, const char *cid,
    const char *file_path, const char *file_ext, int file_size, int duration);
// device_json: [{"name"}] or null
typedef void (*dvz_audio_enum_device_cb_func)(int code, const char *device_json);
DVZ_EXPORT bool dvz_audio_init_module(const char *user_data_dir);
DVZ_EXPORT bool dvz_audio_reg_start_play_cb(dvz_audio_play_cb_func cb);
DVZ_EXPORT bool dvz_audio_reg_stop_play_cb(dvz_audio_play_cb_func cb);
DVZ_EXPORT bool dvz_audio_reg_start_capture_cb(dvz_audio_code_cb_func cb);
DVZ_EXPORT bool dvz_audio_reg_stop_capture_cb(dvz_audio_stop_capture_cb_func cb);
DVZ_EXPORT bool dvz_audio_reg_cancel_audio_cb(dvz_audio_code_cb_func cb);
DVZ_EXPORT bool dvz_audio_reg_enum_capture_device_cb(dvz_audio_enum_device_cb_func cb);
// format 1: AMR (the file starts "#!AMR\n"), 0: other
DVZ_EXPORT bool dvz_audio_play_audio(const char *file_path, const char *sid, const char *cid, int format);
DVZ_EXPORT bool dvz_audio_stop_play_audio(void);
DVZ_EXPORT bool dvz_audio_start_capture(
    const char *sid, const char *cid, int format, int volume, int loudness, const char *device);
DVZ_EXPORT bool dvz_audio_stop_capture(void);
DVZ_EXPORT bool dvz_audio_cancel_audio(const char *file_path);
DVZ_EXPORT bool dvz_audio_enum_capture_device(void);
// Test control of the audio stand-in.
DVZ_EXPORT void dvz_test_audio_reset(void);
DVZ_EXPORT void dvz_test_audio_set_next_result(const char *entry, int code);
// Playing lasts play_ms (default: from the file size) before the stop callback.
DVZ_EXPORT void dvz_test_audio_set_play_ms(int play_ms);
DVZ_EXPORT bool dvz_test_audio_flush(int timeout_ms);

// ---- http tools (libdvz_tools_http.so) ----
DVZ_EXPORT bool dvz_http_init(void);

#ifdef __cplusplus
}
#endif
