/*
 * Reads private-server settings from the attributes of an XML file's first element, either as a
 * whole SDK configuration or one value by name. Both ways go through LoadRoot and parse the file
 * anew on each call, so an edited file or a changed path counts from the next call. The mutex
 * guards the stored path alone; the parsed document is local to its call.
 */
#include <app/imhost/imsdk/server_conf.h>

#include <app/imhost/imframe/modal_wnd/file_dialog_ex.h>
#include <platform/kitbase/fileutil.h>

#include <QString>

#include <tinyxml.h>

#include <cstdlib>
#include <mutex>

namespace dvz_comp {

namespace {
    std::mutex g_pathMutex;
    std::string g_path;

    // The root element of the file, null when it cannot be read.
    const TiXmlElement *LoadRoot(TiXmlDocument &doc, const std::string &path)
    {
        // The element returned belongs to doc, so the caller must keep doc alive while using it.
        if (path.empty() || !LoadXmlFromFile(doc, QString::fromStdString(path).toStdU16String()))
            return nullptr;
        return doc.FirstChildElement();
    }
} // namespace

std::string ServerConfPath()
{
    std::lock_guard<std::mutex> lock(g_pathMutex);
    // Returns a copy made under the lock. Setting an empty path brings back the default file.
    return g_path.empty() ? kitbase::GetProgramFolder() + "server_conf.txt" : g_path;
}

void SetServerConfPath(const std::string &path)
{
    std::lock_guard<std::mutex> lock(g_pathMutex);
    g_path = path;
}

dvz::SDKConfig ReadSdkConfig(const std::string &path)
{
    dvz::SDKConfig config;
    TiXmlDocument doc;
    const TiXmlElement *root = LoadRoot(doc, path);
    if (!root)
        return config;
    // Every present attribute marks the settings as a private server's,
    // except the download address, which a public setup may also give.
    auto text = [&](const char *name, std::string &field) {
        // Attribute gives null only when the attribute is absent. One that is present but empty
        // still sets the field and counts as a private-server mark.
        if (const char *value = root->Attribute(name)) {
            field = value;
            return true;
        }
        return false;
    };
    auto list = [&](const char *name, std::list<std::string> &field) {
        if (const char *value = root->Attribute(name)) {
            // The whole text becomes one entry; it is not split at commas or other separators.
            field.push_back(value);
            return true;
        }
        return false;
    };
    bool marked = false;
    // The |= matters: it calls the reader every time, whereas a short-circuiting || would skip the
    // remaining attributes after the first one found.
    marked |= text("kDVZLbsAddress", config.lbs_address);
    marked |= text("kDVZNosLbsAddress", config.nos_lbs_address);
    marked |= list("kDVZDefaultLinkAddress", config.default_link_address);
    marked |= list("kDVZDefaultNosUploadAddress", config.default_nos_upload_address);
    list("kDVZDefaultNosDownloadAddress", config.default_nos_download_address);
    marked |= list("kDVZDefaultNosAccessAddress", config.default_nos_access_address);
    marked |= text("kDVZRsaPublicKeyModule", config.rsa_public_key_module);
    if (const char *value = root->Attribute("kDVZRsaVersion")) {
        // atoi turns text without leading digits into 0, and the attribute marks the settings as
        // private all the same.
        config.rsa_version = std::atoi(value);
        marked = true;
    }
    config.use_private_server = marked;
    return config;
}

std::string GetServerConfigValue(const std::string &key)
{
    return GetServerConfigValueFrom(ServerConfPath(), key);
}

std::string GetServerConfigValueFrom(const std::string &path, const std::string &key)
{
    TiXmlDocument doc;
    const TiXmlElement *root = LoadRoot(doc, path);
    const char *value = root ? root->Attribute(key.c_str()) : nullptr;
    // The text is copied because value points into doc, which ends with this function. A missing
    // attribute and an empty one look the same to the caller.
    return value ? std::string(value) : std::string();
}

} // namespace dvz_comp
